// The whole VX2FD run in memory. Input: the command line, then SETUP.VX,
// AREAFILE.VX, AREAFILE.VXX, SETUP.FD, the old FOLDER.FD, VX2IM.DES and
// VX2RA.DES ("-" for a file that is not there).
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/folder_fd.h"
#include "frontdoor/fd_driver.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 8);
  parts.resize(8, std::string(fuzz::kMissing));
  fuzz::World world("VX2FD");
  world.SetArguments(parts[0]);
  world.Put("/c/VX/SETUP.VX", parts[1]);
  world.Put("/c/VX/AREAFILE.VX", parts[2]);
  world.Put("/c/VX/AREAFILE.VXX", parts[3]);
  world.Put("/c/FD/SETUP.FD", parts[4]);
  world.Put("/c/FD/FOLDER.FD", parts[5]);
  world.Put("/c/BIN/VX2IM.DES", parts[6]);
  world.Put("/c/BIN/VX2RA.DES", parts[7]);
  const auto processor_files = world.Snapshot("/c/VX");
  const std::vector<std::uint8_t> setup = world.fake.files.FileBytes("/c/FD/SETUP.FD");
  const std::vector<std::uint8_t> folders = world.fake.files.FileBytes("/c/FD/FOLDER.FD");
  const int code = world.Run(RunFrontDoor);
  world.CheckUnchanged(processor_files);
  world.CheckNoTemporaryLeft();
  world.CheckSealed("/c/FD/SETUP.FD", setup);
  // The folder file goes in place last: a failed run leaves the old one.
  const std::vector<std::uint8_t> written = world.fake.files.FileBytes("/c/FD/FOLDER.FD");
  if (code != 0 && written != folders) __builtin_trap();
  // A new one is whole records, each title ending within its field.
  if (written != folders) world.CheckRecords(written, folder_record::kSize, folder_record::kTitle.offset,
                                               folder_record::kTitle.width);
  return 0;
}
