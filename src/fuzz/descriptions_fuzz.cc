// The external descriptions file, then a lookup of every tag it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/descriptions.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World world("VX2RA");
  world.Put("/c/BIN/VX2RA.DES", std::string(reinterpret_cast<const char*>(data), size));
  DescriptionTable table;
  bool loaded = false;
  // loaded stays false both when the load returns an error and when it stops before the
  // assignment, so the checks below see only a completed load.
  fuzz::Guarded([&] { loaded = table.LoadDescriptions(world.platform, "VX2RA.DES") == 0; });
  if (!loaded) return 0;
  if (table.entries().size() > DescriptionTable::kMaxEntries) __builtin_trap();
  for (const DescriptionEntry& entry : table.entries()) {
    if (entry.text().size() > DescriptionTable::kMaxText) __builtin_trap();
    const DescriptionEntry* found = table.FindDescription(entry.tag_crc);
    // Being found is enough: entries may share a CRC, and the lookup then gives just one of them.
    if (found == nullptr) __builtin_trap();
  }
  table.ReleaseDescriptions();
  if (!table.entries().empty()) __builtin_trap();
  return 0;
}
