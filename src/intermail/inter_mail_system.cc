/*
 * Supplies what MailerSystemFile leaves open for FD.SYS: the directory from IM, the path to open,
 * the error texts and the memory test. The base class calls these while loading and saving.
 */
#include "intermail/inter_mail_system.h"

#include "common/text.h"
#include "formats/fd_sys.h"

namespace vx {

InterMailSystem::InterMailSystem(Platform& platform) : MailerSystemFile(platform, "FD.SYS") {}

std::uint32_t InterMailSystem::AccessMask() const {
  const RecordReader record = Record();
  std::uint32_t mask = 0;
  // Entry n sets bit n - 1 when its first byte is not 0: entries 1 and 3 alone give 5.
  for (int n = 1; n <= fd_sys::kTenEntries; ++n)
    if (record.Byte(fd_sys::TenEntryOffset(n)) != 0) mask |= std::uint32_t{1} << (n - 1);
  return mask;
}

std::string InterMailSystem::WorkOutDirectory() {
  const std::string value = platform().environment.Get("IM").value_or("");
  if (value.empty()) return value;
  return value.substr(0, value.find(' ')) + "\\";
}

std::string InterMailSystem::FilePath() {
  std::string dir = directory();
  // Only the opened path is shortened; directory() keeps both separators.
  if (dir.size() >= 2 && dir.back() == '\\' && (dir[dir.size() - 2] == '\\' || dir[dir.size() - 2] == '/'))
    dir.pop_back();
  return dir + file_name();
}

std::string InterMailSystem::LoadOpenErrorText(const std::string& path) {
  return "Unable to open " + UpperStr(platform().files.FullPath(path));
}

bool InterMailSystem::MemoryForSealing() { return platform().memory.FreeMemory() >= kSealingMemory; }

void InterMailSystem::ReportNoMemoryForSealing() {
  SetError("Unable to write FD.SYS, not enough memory.");
}

}  // namespace vx
