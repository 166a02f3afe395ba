#ifndef VX_TESTING_FAULTY_FILE_SYSTEM_H_
#define VX_TESTING_FAULTY_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "testing/forwarding_file_system.h"

namespace vx::testing {

/// The operations that reach files, as FaultyFileSystem counts them.
enum class FileOp {
  kOpen,
  kRemove,
  kReplace,
  kCreateTemporary,
  kListFiles,
  kCreateUnnamed,
  kRenameNew,
  kRemoveStaleTemporaries,
  kRead,
  kWrite,
  kSeek,
  kTell,
  kSize,
  kSync,
  kClose,
  kVersion,
  kLock,
  kUnlock,
  kLinkAs,
};

std::string_view FileOpName(FileOp op);

/// How an injected fault behaves.
struct Fault {
  int code = dos_error::kDiskWrite;
  /// Read and Write pass half of the bytes through before failing; with
  /// code 0 that is a short transfer reported as success (a full disk as
  /// DOS reports it).
  bool partial = false;
  /// Read and Write pass this many bytes (at most all asked for) before
  /// failing, instead of half.
  std::optional<std::size_t> passed;
};

/// One counted operation.
struct FileOpRecord {
  std::uint64_t number = 0;  ///< 1-based over all kinds
  FileOp op = FileOp::kOpen;
  std::string path;  ///< for file operations the path the file was opened under
  std::string to;    ///< Replace, RenameNew and LinkAs only
  std::size_t size = 0;  ///< bytes asked for by Read and Write
  /// Open and CreateTemporary: for writing; file operations: the file has
  /// been written through this handle (this operation included).
  bool writing = false;
  int result = 0;
  bool injected = false;
};

/// Wraps another file system, counts every operation that reaches a file
/// (on the file system and on the files it hands out) and makes chosen ones
/// fail. A failed operation leaves the files as they were, except a partial
/// transfer and Close, which closes the inner file anyway. A file made by
/// CreateUnnamed goes by its directory + "#n" (n counting them from 1)
/// until it is named.
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner);
  ~FaultyFileSystem() override;

  /// Operation `number` (1-based, as in the log) fails.
  void FailOperation(std::uint64_t number, Fault fault);
  /// Every operation of kind `op` whose path's last component matches
  /// `name_pattern` (case-insensitive, '*' and '?' wildcards) fails; for
  /// Replace either path may match.
  void FailMatching(FileOp op, std::string name_pattern, Fault fault);
  /// The `n`-th (from 1) operation of kind `op` whose path's last component
  /// matches `name_pattern` fails.
  void FailNth(FileOp op, std::string name_pattern, std::uint64_t n, Fault fault);
  /// Files whose last component matches `name_pattern` tell a size larger
  /// by `bytes` (a file too large to be taken in whole, say).
  void AddToSize(std::string name_pattern, std::uint64_t bytes);
  /// Called with the path just before a file takes a name that must be new
  /// (Open with kCreateNew, RenameNew, LinkAs), as another program could.
  std::function<void(const std::string& path)> before_create;
  /// Removes every planned fault; the count and the log stay.
  void ClearFaults();
  /// Starts counting from 0 again with an empty log.
  void ResetLog();

  std::uint64_t operation_count() const { return count_; }
  const std::vector<FileOpRecord>& log() const { return log_; }
  /// The operations of kind `op` in the log whose path's last component
  /// matches `name_pattern`.
  int Count(FileOp op, std::string_view name_pattern) const;
  /// The records of the faults that were injected.
  std::vector<FileOpRecord> Injected() const;
  /// Files handed out and not yet closed (through Close or destruction).
  int open_files() const { return *open_files_; }

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  int Remove(const std::string& path) override;
  int Replace(const std::string& from, const std::string& to) override;
  int CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                      std::string* path) override;
  int CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) override;
  int RenameNew(const std::string& from, const std::string& to) override;
  int RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                             int* removed) override;
  int ListFiles(const std::string& directory, const std::string& suffix,
                std::vector<std::string>* names) override;
  // Through CreateTemporary and Replace, so that they are counted and fail.
  int CreateAside(const std::string& target, std::unique_ptr<File>* file,
                  std::string* path) override;
  int ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                      std::size_t* failed) override;
  // DirectoryStamp, IsDirectory and FullPath are not counted: they look at
  // names only and cannot fail in a way that matters.

 private:
  friend class FaultyFile;

  /// Counts the operation and says whether it must fail (and how).
  std::optional<Fault> Begin(FileOp op, const std::string& path, const std::string& to = {},
                             std::size_t size = 0, bool writing = false);
  /// Stores the result of the operation Begin counted last.
  int Finish(int result);
  struct NamedFault {
    FileOp op;
    std::string pattern;
    Fault fault;
    std::uint64_t nth = 0;  ///< 0: every one
    std::uint64_t seen = 0;
  };
  /// The extra size a file of `path` tells.
  std::uint64_t SizeAdded(const std::string& path) const;

  std::unique_ptr<File> Wrap(std::unique_ptr<File> inner, const std::string& path);

  std::uint64_t count_ = 0;
  int unnamed_ = 0;
  std::vector<FileOpRecord> log_;
  std::vector<std::pair<std::uint64_t, Fault>> numbered_;
  std::vector<NamedFault> named_;
  std::vector<std::pair<std::string, std::uint64_t>> size_added_;
  // Shared with the files handed out, which may outlive this object.
  std::shared_ptr<int> open_files_ = std::make_shared<int>(0);
  std::shared_ptr<FaultyFileSystem*> self_;
};

/// Which operations on one file fail, and with which code (0 = none).
struct FileFaults {
  int open = 0, size = 0, seek = 0, read = 0, close = 0;
};

/// Replaces the planned faults of `files` by those of `faults` on every file
/// named `name`.
void PlanFileFaults(FaultyFileSystem& files, const std::string& name, const FileFaults& faults);

/// Case-insensitive DOS-style match of a name against '*' and '?' patterns.
bool MatchesNamePattern(std::string_view name, std::string_view pattern);

/// The last component of a DOS or host path text.
std::string LastComponent(const std::string& path);

/// "operation 12: Write C:\FD\.vx-1.tmp (101)" for test messages.
std::string Describe(const FileOpRecord& record);

}  // namespace vx::testing

#endif  // VX_TESTING_FAULTY_FILE_SYSTEM_H_
