// The whole VX2RA run in memory. Input: the command line, then VX2RA.CTL,
// CONFIG.RA, SETUP.VX, AREAFILE.VX, AREAFILE.VXX, VX2RA.DES and the old
// MESSAGES.RA ("-" for a file that is not there).
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/messages_ra.h"
#include "fuzz/fuzz_input.h"
#include "remoteaccess/ra_driver.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 8);
  parts.resize(8, std::string(fuzz::kMissing));
  fuzz::World world("VX2RA");
  world.SetArguments(parts[0]);
  world.Put("/c/BIN/VX2RA.CTL", parts[1]);
  world.Put("/c/RA/CONFIG.RA", parts[2]);
  world.Put("/c/VX/SETUP.VX", parts[3]);
  world.Put("/c/VX/AREAFILE.VX", parts[4]);
  world.Put("/c/VX/AREAFILE.VXX", parts[5]);
  world.Put("/c/BIN/VX2RA.DES", parts[6]);
  world.Put("/c/RA/MESSAGES.RA", parts[7]);
  const auto processor_files = world.Snapshot("/c/VX");
  const auto bbs_files = world.Snapshot("/c/RA");
  const int code = world.Run(RunRemoteAccess);
  world.CheckUnchanged(processor_files);
  world.CheckNoTemporaryLeft();
  // A run that fails leaves the BBS's files as they were.
  if (code != 0) world.CheckUnchanged(bbs_files);
  // A new MESSAGES.RA holds at least the 200 blank records, all whole, in
  // the layout of the BBS's version (1.x: 128 bytes, else 224).
  const std::vector<std::uint8_t> written = world.fake.files.FileBytes("/c/RA/MESSAGES.RA");
  auto old = bbs_files.find("/c/RA/MESSAGES.RA");
  const bool changed = old == bbs_files.end() ? world.fake.files.HasFile("/c/RA/MESSAGES.RA")
                                              : old->second != written;
  if (changed && code == 0 && parts[2].size() > 1) {
    const std::size_t record = parts[2][1] == 1 ? message_area_v1::kSize : message_area::kSize;
    if (written.size() % record != 0 || written.size() < kHudsonBoards * record) __builtin_trap();
  }
  return 0;
}
