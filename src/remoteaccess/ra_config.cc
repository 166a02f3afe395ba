/*
 * Finds the directory that holds CONFIG.RA, loads the file into a fixed buffer and shows the
 * outcome. ReadRaConfig first lets LocateRaSystem settle the paths in the settings, then reads. A
 * failed open is only noted in the RaSystem, so ReportRaConfig has to run before the configuration
 * is used: it shows the error and halts.
 */
#include "remoteaccess/ra_config.h"

#include <cctype>
#include <memory>

#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {

constexpr std::uint16_t kConfigReadLocation = 0x0401;
constexpr std::uint16_t kConfigCloseLocation = 0x0402;
constexpr int kConfigOpenError = 250;

// Presence is tested by opening for reading, so a file that exists but cannot be opened counts as
// absent.
bool CanOpen(FileSystem& files, const std::string& path) {
  std::unique_ptr<File> file;
  if (files.Open(path, OpenMode::kRead, &file) != 0) return false;
  CloseUnchecked(*file);
  return true;
}

// The directory, in directory form and upper case, where CONFIG.RA is
// found first: the current directory (empty), then the PATH entries.
std::string SearchConfigRa(Platform& platform) {
  // An empty result means the current directory but also "found nowhere"; the caller learns which
  // when it opens the file.
  if (CanOpen(platform.files, "CONFIG.RA")) return {};
  const std::string list = platform.environment.Get("PATH").value_or("");
  for (const std::string& entry : SearchPathEntries(list)) {
    std::string dir = ToBackslashes(entry);
    // "C:\RA" gains a backslash, but a bare "C:" does not, as that would turn the drive's current
    // directory into its root. back() relies on empty entries having been dropped.
    if (dir.back() != '\\' && !(dir.size() == 2 && dir[1] == ':')) dir += '\\';
    if (CanOpen(platform.files, dir + "CONFIG.RA")) return UpperStr(dir);
  }
  return {};
}

}  // namespace

std::vector<std::string> SearchPathEntries(std::string_view list) {
  std::vector<std::string> entries;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t start = i;
    // "C:\RA" is one entry: the colon of a drive does not separate.
    if (i + 1 < list.size() && std::isalpha(static_cast<unsigned char>(list[i])) &&
        list[i + 1] == ':')
      i += 2;
    while (i < list.size() && list[i] != ':' && list[i] != ';') ++i;
    // Two separators in a row leave i at start, so no empty entry is added.
    if (i > start) entries.emplace_back(list.substr(start, i - start));
    ++i;
  }
  return entries;
}

void LocateRaSystem(Platform& platform, ControlSettings* settings) {
  FileSystem& files = platform.files;
  if (settings->system_path.empty()) {
    // Without a system path MESSAGES.RA goes where CONFIG.RA is found.
    settings->message_path.clear();
    // When the file is in the current directory, system_path stays empty and RA is not consulted.
    if (!CanOpen(files, "CONFIG.RA")) {
      std::string ra = platform.environment.Get("RA").value_or("");
      // Only the part before the first blank is the directory: "/ra 2" gives "/ra".
      if (std::size_t blank = ra.find(' '); blank != std::string::npos) ra.erase(blank);
      settings->system_path = UpperStr(NormaliseDir(ra));
    }
  }
  // Tests whichever path was chosen above, and replaces it even if the search finds nothing.
  if (!CanOpen(files, settings->system_path + "CONFIG.RA"))
    settings->system_path = SearchConfigRa(platform);
  // Has to come last, because it copies the final system path.
  if (settings->message_path.empty()) settings->message_path = settings->system_path;
}

void ReadRaConfig(Platform& platform, ControlSettings* settings, RaSystem* ra) {
  ra->version1 = false;
  LocateRaSystem(platform, settings);
  const std::string name = settings->system_path + "CONFIG.RA";
  std::unique_ptr<File> file;
  if (platform.files.Open(name, OpenMode::kRead, &file) != 0) {
    ra->error_code = kConfigOpenError;
    ra->error_text = Counted("Unable to open " + name);
    return;
  }
  // A file shorter than the buffer then reads as zeros behind its end.
  ra->config.fill(0);
  std::size_t total = 0;
  // A read may return fewer bytes than asked, so reading goes on until the buffer is full or
  // nothing more comes.
  while (total < ra->config.size()) {
    std::size_t got = 0;
    CheckIo(file->Read(ra->config.data() + total, ra->config.size() - total, &got),
            kConfigReadLocation);
    if (got == 0) break;
    total += got;
  }
  CheckIo(file->Close(), kConfigCloseLocation);
  ra->version1 = ra->Config().Get(config_ra::kMajorVersion) == 1;
}

int RaAddressIndex(const RaSystem& ra, const FidoAddress& address) {
  // An unused entry is all zeros and so equals the zero address.
  for (int k = 0; k < config_ra::kAddressCount; ++k)
    if (ra.Config().Address(config_ra::Address(k)) == address) return k;
  return 99;
}

void ReportRaConfig(Frame& frame, const ControlSettings& settings, const RaSystem& ra) {
  if (ra.error_code != 0) {
    frame.StatusLine(ra.error_text, colour::kLightRed);
    // StatusLine has already moved status_row on, so the cursor goes below the message.
    frame.SetCursor(1, frame.status_row);
    frame.ShowCursor();
    Halt(ra.error_code);
  }
  const RecordReader config = ra.Config();
  const std::string directory =
      ToSlashes(UpperStr(ExpandDirectory(frame.platform().files, settings.system_path)));
  frame.StatusLine("Reading " + directory + "CONFIG.RA (v" +
                       Dec(config.Get(config_ra::kMajorVersion)) + "." +
                       Dec2(config.Get(config_ra::kMinorVersion)) + ")",
                   colour::kCyan);
}

std::string ExpandDirectory(FileSystem& files, std::string_view directory) {
  std::string full = files.FullPath(directory.empty() ? std::string(".") : std::string(directory));
  if (full.empty() || (full.back() != '\\' && full.back() != '/')) full += '\\';
  return full;
}

}  // namespace vx
