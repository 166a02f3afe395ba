// AREAFILE.VXX with AREAFILE.VX: the index loaded alone and with the sorted
// list. Input: an options part, then the two files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/echo_config.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 3);
  // Parts that the input lacks become kMissing, for which World::Put creates no file.
  parts.resize(3, std::string(fuzz::kMissing));
  const std::string& options = parts[0];
  const bool with_list = !options.empty() && (options[0] & 1);
  // The second option byte is read as signed, so the extra slots run from -128 to 127; without
  // that byte they are 0.
  const auto extra = static_cast<std::int8_t>(options.size() > 1 ? options[1] : 0);

  fuzz::World world("VX2FD");
  world.Put("/c/VX/AREAFILE.VX", parts[1]);
  world.Put("/c/VX/AREAFILE.VXX", parts[2]);
  EchoConfig config(world.platform);
  config.config_dir = "C:\\VX\\";
  config.extra_index_slots = extra;
  int count = 0;
  fuzz::Guarded([&] { count = config.LoadAreaIndex(with_list); });
  // If the load stops before it returns, count is still 0, and area_count and the list must then
  // be empty as well.
  if (count < 0 || count > static_cast<int>(area_index_entry::kMaxEntries)) __builtin_trap();
  if (count != config.area_count || config.area_list.size() != config.area_count) __builtin_trap();
  for (int i = 1; i <= count; ++i) {
    if (config.AreaIndexEntry(i).size() != area_index_entry::kSize) __builtin_trap();
  }
  if (with_list && config.error_code == 0) {
    // Sorted by group, then by the whole tag field.
    auto key = [](const AreaEntry& e) {
      // A pair compares the group first and the tag only between equal groups. The string takes
      // the whole field, including what follows a NUL.
      return std::make_pair(e.group, std::string(e.tag.begin(), e.tag.end()));
    };
    for (std::size_t i = 1; i < config.area_list.size(); ++i) {
      // Only a strictly smaller key is a breach, so equal neighbours may stand in the list.
      if (key(config.area_list[i]) < key(config.area_list[i - 1])) __builtin_trap();
    }
  }
  // Also called after a failed load, so that releasing a partly filled configuration is exercised
  // too.
  config.FreeAreaData();
  return 0;
}
