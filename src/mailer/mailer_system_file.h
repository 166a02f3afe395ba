#ifndef VX_MAILER_MAILER_SYSTEM_FILE_H_
#define VX_MAILER_MAILER_SYSTEM_FILE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/record.h"
#include "formats/mailer_system.h"
#include "platform/platform.h"

namespace vx {

class AsideFile;

/// A mailer's system file held in memory: the record at the start of
/// SETUP.FD or FD.SYS. Errors are kept in error_code (0 or 255) and
/// error_text; the driver tests them after each step. The record changes
/// only in memory until Save.
class MailerSystemFile {
 public:
  /// The work memory that sealing the record needs.
  static constexpr std::uint32_t kSealingMemory = 20000;

  virtual ~MailerSystemFile();
  MailerSystemFile(const MailerSystemFile&) = delete;
  MailerSystemFile& operator=(const MailerSystemFile&) = delete;

  /// Finds the file, reads its record and tests its size and revision.
  void Load();
  /// Seals the record with both checksums and puts it over the start of the
  /// file in one step: the rest of the file and its permissions stay, and at
  /// no moment is there a file whose checksums do not match. Without the
  /// memory for sealing nothing is written; UpdateChecksums reports that.
  void Save();
  /// Save, with the new file left aside, complete and synced, for SaveWith.
  void SaveAside();
  /// Puts what SaveAside left aside in place and `folders` (finished) right
  /// after it, nothing ending the program in between. A failure of the
  /// system file is the error state, both files staying as they were; the
  /// result is the folder file's code (0, or its failure after the system
  /// file went in).
  [[nodiscard]] int SaveWith(AsideFile& folders);
  /// The checksum step: reports a sealing that Save had to leave undone.
  void UpdateChecksums();

  const std::string& file_name() const { return file_name_; }
  /// Empty (the current directory) or ending in a separator.
  const std::string& directory() const { return directory_; }
  RecordWriter Record() { return RecordWriter(record_.data(), record_.size()); }
  RecordReader Record() const { return RecordReader(record_.data(), record_.size()); }
  /// The system path field up to its NUL; empty when it holds none.
  std::string SystemPath() const;

  std::int16_t error_code = 0;
  std::string error_text;

 protected:
  MailerSystemFile(Platform& platform, std::string file_name);

  Platform& platform() { return platform_; }
  /// Where the file is, from the environment.
  virtual std::string WorkOutDirectory() = 0;
  /// The path the file is opened under.
  virtual std::string FilePath();
  /// The error text when Load cannot open `path`.
  virtual std::string LoadOpenErrorText(const std::string& path) = 0;
  virtual bool MemoryForSealing() = 0;
  /// A Save that found no memory for sealing, as the mailer's program
  /// reports it.
  virtual void ReportNoMemoryForSealing() = 0;

  void SetError(const std::string& text);

 private:
  void Seal();

  Platform& platform_;
  std::string file_name_;
  std::string directory_;
  std::array<std::uint8_t, mailer_system::kSize> record_{};
  bool sealing_left_undone_ = false;
  std::unique_ptr<AsideFile> aside_;  ///< the saved record on its way in
};

/// The two checksums of a mailer record, computed over its bytes as the
/// trailer is made: the header one first, then the trailer over it.
void SealMailerRecord(RecordWriter& record);

}  // namespace vx

#endif  // VX_MAILER_MAILER_SYSTEM_FILE_H_
