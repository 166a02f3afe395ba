/*
 * Signals a mailer by the mere presence of a file: the name is chosen by mailer type, and the file
 * is created without writing anything to it.
 */
#include "notify/rescan_semaphore.h"

#include <memory>

#include "common/program_stop.h"
#include "formats/setup_vx.h"

namespace vx {
namespace {
constexpr std::uint16_t kCloseLocation = 0x0331;
}  // namespace

// The name is appended as it is, so the directory must already end with its separator.
std::string RescanSemaphoreName(const std::string& directory, std::uint8_t mailer) {
  switch (mailer) {
    case system_record::kMailerFrontDoor:
      return directory + "FDRESCAN.NOW";
    case system_record::kMailerInterMail:
      return directory + "IMRESCAN.NOW";
    default:
      return "";
  }
}

void DropRescanSemaphore(FileSystem& files, const std::string& directory, std::uint8_t mailer) {
  const std::string name = RescanSemaphoreName(directory, mailer);
  if (name.empty()) return;
  std::unique_ptr<File> file;
  if (files.Open(name, OpenMode::kCreate, &file) != 0) return;
  // Unlike a failed create, the result of the close is not dropped but goes to CheckIo.
  CheckIo(file->Close(), kCloseLocation);
}

}  // namespace vx
