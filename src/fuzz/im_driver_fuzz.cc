// The whole VX2IM run in memory. Input: the command line, then SETUP.VX,
// AREAFILE.VX, AREAFILE.VXX, FD.SYS, the old IMFOLDER.CFG, VX2IM.DES and
// VX2RA.DES ("-" for a file that is not there).
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/imfolder_cfg.h"
#include "fuzz/fuzz_input.h"
#include "intermail/im_driver.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 8);
  parts.resize(8, std::string(fuzz::kMissing));
  fuzz::World world("VX2IM");
  world.SetArguments(parts[0]);
  world.Put("/c/VX/SETUP.VX", parts[1]);
  world.Put("/c/VX/AREAFILE.VX", parts[2]);
  world.Put("/c/VX/AREAFILE.VXX", parts[3]);
  world.Put("/c/IM/FD.SYS", parts[4]);
  world.Put("/c/IM/IMFOLDER.CFG", parts[5]);
  world.Put("/c/BIN/VX2IM.DES", parts[6]);
  world.Put("/c/BIN/VX2RA.DES", parts[7]);
  const auto processor_files = world.Snapshot("/c/VX");
  const std::vector<std::uint8_t> system = world.fake.files.FileBytes("/c/IM/FD.SYS");
  const std::vector<std::uint8_t> folders = world.fake.files.FileBytes("/c/IM/IMFOLDER.CFG");
  const int code = world.Run(RunInterMail);
  world.CheckUnchanged(processor_files);
  world.CheckNoTemporaryLeft();
  world.CheckSealed("/c/IM/FD.SYS", system);
  // The folder file goes in place last: a failed run leaves the old one.
  const std::vector<std::uint8_t> written = world.fake.files.FileBytes("/c/IM/IMFOLDER.CFG");
  if (code != 0 && written != folders) __builtin_trap();
  // A new one is whole records, each title ending within its field.
  if (written != folders) world.CheckRecords(written, im_folder_record::kSize, im_folder_record::kTitle.offset,
                                               im_folder_record::kTitle.width);
  return 0;
}
