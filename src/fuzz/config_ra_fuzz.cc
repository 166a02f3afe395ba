// CONFIG.RA found through RA, the current directory or PATH, read and
// reported. Input: the value of RA, the value of PATH, then the file, which
// lies in C:\RA.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/frame.h"
#include "fuzz/fuzz_input.h"
#include "remoteaccess/ra_config.h"

using namespace vx;

namespace {

int ReadAndReport(Frame& frame) {
  ControlSettings settings;
  RaSystem ra;
  ReadRaConfig(frame.platform(), &settings, &ra);
  ReportRaConfig(frame, settings, ra);
  for (int k = 0; k < config_ra::kAddressCount; ++k) {
    const FidoAddress a = ra.Config().Address(config_ra::Address(k));
    const int found = RaAddressIndex(ra, a);
    // The first entry that holds the address.
    if (found < 0 || found > k) __builtin_trap();
    if (ra.Config().Address(config_ra::Address(found)) != a) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 3);
  parts.resize(3, std::string(fuzz::kMissing));
  fuzz::World world("VX2RA");
  if (parts[0] == fuzz::kMissing) {
    world.fake.environment.variables.erase("RA");
  } else {
    world.fake.environment.variables["RA"] = parts[0];
  }
  if (parts[1] != fuzz::kMissing) world.fake.environment.variables["PATH"] = parts[1];
  world.Put("/c/RA/CONFIG.RA", parts[2]);
  world.Run([](Platform& p) { return RunProgram(p, ProgramKind::kRemoteAccess, ReadAndReport); });
  return 0;
}
