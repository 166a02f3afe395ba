/*
 * Finds SETUP.VX, reads it into system_record and answers address questions from that raw image.
 * ReadSystemFile settles the directory first, then brings shorter, older records to the current
 * layout, checks the revision and derives the layout flags and the netmail directory. PickAka and
 * Aka decode the image on each call, so their answers mean something only after a successful read.
 * Failures are left in error_code and error_text for the caller to test.
 */
#include "config/echo_config.h"

#include <algorithm>
#include <memory>

#include "common/file_io.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {
constexpr std::uint16_t kReadLocation = 0x0201;
constexpr std::uint16_t kCloseLocation = 0x0202;
}  // namespace

EchoConfig::EchoConfig(Platform& platform) : platform_(platform) {}

EchoConfig::~EchoConfig() = default;

void EchoConfig::LocateConfigDir() {
  std::unique_ptr<File> file;
  // The open is only a probe. A SETUP.VX in the current directory wins, and both directory strings
  // then stay as they were, which is empty in a new object.
  if (platform_.files.Open("SETUP.VX", OpenMode::kRead, &file) == 0) {
    CloseUnchecked(*file);
    return;
  }
  std::string dir = platform_.environment.Get("VX").value_or("");
  std::size_t blank = dir.find(' ');
  if (blank != std::string::npos) dir.erase(blank);
  config_dir_as_written = NormaliseDir(dir);
  config_dir = UpperStr(config_dir_as_written);
}

std::string EchoConfig::ConfigFile(std::string_view name) const {
  // Callers may have set config_dir alone.
  const bool same = UpperStr(config_dir_as_written) == config_dir;
  return (same ? config_dir_as_written : config_dir) + std::string(name);
}

void EchoConfig::ReadSystemFile() {
  LocateConfigDir();
  const std::string name = config_dir + "SETUP.VX";
  std::unique_ptr<File> file;
  if (platform_.files.Open(ConfigFile("SETUP.VX"), OpenMode::kRead, &file) != 0) {
    error_text = Counted("Unable to open " + name + " (Not Found).");
    error_code = 255;
    return;
  }
  // Shorter files leave this zeroed tail untouched, so AKA slots they do not fill read as zero
  // addresses.
  system_record.fill(0);
  const std::size_t total = ReadUpTo(*file, system_record.data(), system_record.size(), kReadLocation);
  CheckIo(file->Close(), kCloseLocation);

  auto move_old_akas = [this] {
    for (int k = 1; k <= system_record::kOldAkaCount; ++k)
      std::copy_n(system_record.begin() + static_cast<long>(system_record::OldAka(k).offset), 8,
                  system_record.begin() + static_cast<long>(system_record::Aka(k).offset));
  };
  // The byte count identifies the revision. The read stops at the buffer's size, so a longer file
  // also arrives here as kSize.
  switch (total) {
    case system_record::kOldestSize:
      system_record[system_record::kMajorVersion.offset] = 1;
      move_old_akas();
      break;
    case system_record::kMiddleSize:
      move_old_akas();
      break;
    case system_record::kSize:
      break;
    default:
      error_text = Counted("Error reading " + name);
      error_code = 255;
      return;
  }
  if (System().Get(system_record::kRevision) != system_record::kExpectedRevision) {
    error_text = Counted("Error reading " + name + " file revision mismatch");
    error_code = 255;
    return;
  }
  std::uint8_t major = MajorVersion(), minor = MinorVersion();
  layout_v100 = major == 1 && minor == 0;
  layout_v101 = major == 1 && minor == 1;
  layout_v102 = major == 1 && minor == 2;
  netmail_dir = System().Text(system_record::kNetmailDir);
}

int EchoConfig::PickAka(std::int16_t zone, std::int16_t net) const {
  RecordReader sys = System();
  // The first matching rule wins, and net 0 accepts the whole zone. The stored index is 0-based:
  // rule {2, 281, 2} gives AKA 3.
  for (int i = 1; i <= system_record::kAkaMatchRules; ++i) {
    std::int16_t rule_zone = sys.Get(system_record::AkaMatchZone(i));
    std::int16_t rule_net = sys.Get(system_record::AkaMatchNet(i));
    if (rule_zone == zone && (rule_net == 0 || rule_net == net))
      return sys.Get(system_record::AkaMatchIndex(i)) + 1;
  }
  // Without a rule, the lowest AKA in the same zone is used, and AKA 1 if there is none.
  for (int k = 1; k <= system_record::kAkaCount; ++k)
    if (sys.Address(system_record::Aka(k)).zone == zone) return k;
  return 1;
}

FidoAddress EchoConfig::Aka(int k) const {
  if (k < 1 || k > system_record::kAkaCount) return {};
  return System().Address(system_record::Aka(k));
}

int EndAfterSystemFileError(Frame& frame, std::unique_ptr<EchoConfig>& config) {
  // The text must be shown before the reset, which destroys the object that owns it.
  frame.StatusLine(config->error_text, colour::kLightRed);
  config.reset();
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row);
  frame.RemoveBreakGuard();
  return 250;
}

std::string VersionLine(const EchoConfig& config) {
  return "Reading : Vexlo v" + Dec(config.MajorVersion()) + "." + Dec2(config.MinorVersion()) +
         " configuration.";
}

}  // namespace vx
