// The whole notify run in memory. Input: the command line, then SETUP.VX,
// NODEFILE.VX, NODEFILE.VXX, AREAFILE.VX and AREAFILE.VXX ("-" for a file
// that is not there), then the names of files already in C:\NETMAIL, one a
// line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "notify/notify_driver.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 7);
  parts.resize(7, "");
  fuzz::World world("VX-NOT");
  world.SetArguments(parts[0]);
  const char* names[] = {"SETUP.VX", "NODEFILE.VX", "NODEFILE.VXX", "AREAFILE.VX", "AREAFILE.VXX"};
  for (int i = 0; i < 5; ++i) world.Put(std::string("/c/VX/") + names[i], parts[i + 1]);
  std::size_t start = 0;
  for (int n = 0; n < 64 && start < parts[6].size(); ++n) {
    std::size_t end = std::min(parts[6].find('\n', start), parts[6].size());
    const std::string name = parts[6].substr(start, end - start);
    start = end + 1;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
    world.Put("/c/NETMAIL/" + name, "an old message");
  }
  const auto processor_files = world.Snapshot("/c/VX");
  const auto old_messages = world.Snapshot("/c/NETMAIL");
  world.Run(RunNotify);
  world.CheckUnchanged(processor_files);
  // Messages are created anew, never over a file that is there.
  world.CheckUnchanged(old_messages);
  world.CheckNoTemporaryLeft();
  world.CheckWholeMessages(old_messages);
  return 0;
}
