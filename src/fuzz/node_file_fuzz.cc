// NODEFILE.VXX with NODEFILE.VX: the index, then lookups of the addresses
// it holds. Input: options (first byte: the 1.00 layout), then the two files.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/echo_config.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 3);
  parts.resize(3, std::string(fuzz::kMissing));
  const std::string& options = parts[0];

  fuzz::World world("VX-NOT");
  world.Put("/c/VX/NODEFILE.VX", parts[1]);
  world.Put("/c/VX/NODEFILE.VXX", parts[2]);
  EchoConfig config(world.platform);
  config.config_dir = "C:\\VX\\";
  config.layout_v100 = !options.empty() && (options[0] & 1);
  int count = 0;
  fuzz::Guarded([&] { count = config.LoadNodeIndex(); });
  if (count < 0 || static_cast<std::size_t>(count) > node_index_entry::kMaxEntries) __builtin_trap();
  if (config.error_code != 0) return 0;

  std::vector<FidoAddress> wanted;
  for (int i = 1; i <= std::min(count, 16); ++i) {
    wanted.push_back(config.NodeIndexEntry(i).Address(node_index_entry::kAddress));
  }
  const std::string& records = parts[1];
  const std::size_t length = config.layout_v100 ? node_record::kSizeV100 : node_record::kSize;
  for (const FidoAddress& a : wanted) {
    // The record expected: that of the first index entry with exactly this
    // address, the bytes the file has from its offset and zeros after them.
    int first = 0;
    for (int i = 1; i <= count && first == 0; ++i) {
      if (config.NodeIndexEntry(i).Address(node_index_entry::kAddress) == a) first = i;
    }
    if (first == 0) __builtin_trap();  // only addresses from the index are looked up
    std::array<std::uint8_t, node_record::kSize> expected{};
    const std::uint32_t offset = config.NodeIndexEntry(first).Get(node_index_entry::kOffset);
    for (std::size_t i = 0; i < length && offset + i < records.size(); ++i) {
      expected[i] = static_cast<std::uint8_t>(records[offset + i]);
    }
    // A count beyond the index must be held to it.
    for (int limit : {count, count + 1000}) {
      std::array<std::uint8_t, node_record::kSize> record;
      record.fill(0xAA);
      config.error_code = 0;
      fuzz::Guarded([&] { config.LookupNode(record, a.zone, a.net, a.node, a.point, limit); });
      if (config.error_code != 0) {
        if (records != fuzz::kMissing) __builtin_trap();
        continue;
      }
      if (!std::equal(record.begin(), record.begin() + static_cast<long>(length), expected.begin())) {
        __builtin_trap();
      }
    }
  }
  config.FreeNodeIndex();
  return 0;
}
