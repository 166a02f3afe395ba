// SETUP.FD found through FD, loaded, changed, saved and sealed. Input: the
// value of FD, then the file, which lies in C:\FD.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/frame.h"
#include "formats/setup_fd.h"
#include "frontdoor/front_door_setup.h"
#include "fuzz/fuzz_input.h"

using namespace vx;

namespace {

// The program body under test. Each step that sets error_code ends it with 250, and the caller
// relies on that nonzero code to demand an unchanged file.
int LoadChangeSave(Frame& frame) {
  FrontDoorSetup setup(frame.platform());
  setup.Load();
  if (setup.error_code != 0) return 250;
  RecordWriter record = setup.Record();
  // These two edits make the saved bytes differ from most inputs, which gives CheckSealed a
  // changed file to verify.
  record.Set(Field<std::uint8_t>{mailer_system::OriginSlotOffset(1)}, std::uint8_t{'O'});
  record.SetAddress(setup_fd::kAddresses.Entry(10), FidoAddress{2, 280, 100, 1});
  setup.SystemPath();
  setup.Save();
  if (setup.error_code != 0) return 250;
  // Follows Save because the checksums must cover the edited bytes; CheckSealed traps on a changed
  // file whose checksums do not match.
  setup.UpdateChecksums();
  return setup.error_code != 0 ? 250 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 2);
  parts.resize(2, std::string(fuzz::kMissing));
  fuzz::World world("VX2FD");
  // "-" removes the variable altogether, while an empty part sets FD to an empty value.
  if (parts[0] == fuzz::kMissing) {
    world.fake.environment.variables.erase("FD");
  } else {
    world.fake.environment.variables["FD"] = parts[0];
  }
  world.Put("/c/FD/SETUP.FD", parts[1]);
  const std::vector<std::uint8_t> before = world.fake.files.FileBytes("/c/FD/SETUP.FD");
  // The lambda captures nothing, so it converts to the plain function pointer that Run takes.
  const int code =
      world.Run([](Platform& p) { return RunProgram(p, ProgramKind::kFrontDoor, LoadChangeSave); });
  world.CheckNoTemporaryLeft();
  world.CheckSealed("/c/FD/SETUP.FD", before);
  // Only a whole run may change the file.
  if (code != 0 && world.fake.files.FileBytes("/c/FD/SETUP.FD") != before) __builtin_trap();
  return 0;
}
