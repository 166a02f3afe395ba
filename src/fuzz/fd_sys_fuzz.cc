// FD.SYS found through IM, loaded, changed, saved and sealed. Input: the
// value of IM, then the file, which lies in C:\IM.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/frame.h"
#include "formats/fd_sys.h"
#include "fuzz/fuzz_input.h"
#include "intermail/inter_mail_system.h"

using namespace vx;

namespace {

// Takes FD.SYS through the full order of calls, Load, changes, Save and UpdateChecksums, and
// returns 250 as soon as error_code reports a failure.
int LoadChangeSave(Frame& frame) {
  InterMailSystem system(frame.platform());
  system.Load();
  if (system.error_code != 0) return 250;
  RecordWriter record = system.Record();
  record.Set(Field<std::uint8_t>{mailer_system::OriginSlotOffset(1)}, std::uint8_t{'O'});
  // Positions count from 0, so 20 is the 21st entry, 160 bytes into the table.
  record.SetAddress(fd_sys::kAddresses.Entry(20), FidoAddress{2, 280, 100, 1});
  // The results of these two reads are dropped; they are called only to run them over whatever the
  // input put into the record.
  system.SystemPath();
  system.AccessMask();
  system.Save();
  if (system.error_code != 0) return 250;
  system.UpdateChecksums();
  return system.error_code != 0 ? 250 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitInput(data, size, 2);
  parts.resize(2, std::string(fuzz::kMissing));
  fuzz::World world("VX2IM");
  // World presets IM to C:\IM, so a missing part has to erase the variable; an empty part sets it
  // to an empty value instead.
  if (parts[0] == fuzz::kMissing) {
    world.fake.environment.variables.erase("IM");
  } else {
    world.fake.environment.variables["IM"] = parts[0];
  }
  world.Put("/c/IM/FD.SYS", parts[1]);
  const std::vector<std::uint8_t> before = world.fake.files.FileBytes("/c/IM/FD.SYS");
  const int code =
      world.Run([](Platform& p) { return RunProgram(p, ProgramKind::kInterMail, LoadChangeSave); });
  world.CheckNoTemporaryLeft();
  // Passes at once when the file is unchanged, so an input that was never sealed does not count as
  // a failure by itself.
  world.CheckSealed("/c/IM/FD.SYS", before);
  // Only a whole run may change the file.
  if (code != 0 && world.fake.files.FileBytes("/c/IM/FD.SYS") != before) __builtin_trap();
  return 0;
}
