#ifndef VX_PLATFORM_FILE_SYSTEM_H_
#define VX_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx {

/// DOS error codes as the programs report them. Every file operation answers
/// with one of these (0 = success), marked [[nodiscard]]: a caller that means
/// to drop one says so with a (void) cast and why.
namespace dos_error {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotSupported = 50;
constexpr int kFileExists = 80;
constexpr int kDiskRead = 100;
constexpr int kDiskWrite = 101;
constexpr int kFileNotOpen = 103;
constexpr int kWriteProtected = 150;
constexpr int kSeek = 156;
constexpr int kDeviceFault = 162;
}  // namespace dos_error

enum class OpenMode {
  kRead,       ///< existing file, read only, others may read and write it
  kReadWrite,  ///< existing file, read and write in place, not truncated
  kCreate,     ///< create, or truncate an existing file (under its existing name)
  kCreateNew,  ///< create; fails with kFileExists when the name is taken
};

/// The state of an open file, for telling whether a copy of it is still
/// current.
struct FileVersion {
  std::uint64_t identity;    ///< changes with the file's device, inode, size and times
  std::int64_t modified_ns;  ///< the later of its content and status change times
  std::int64_t now_ns;       ///< the time of asking, on the clock of those times
};

/// An open file. Short reads are not errors: `*got` tells how much came.
class File {
 public:
  virtual ~File() = default;
  [[nodiscard]] virtual int Read(void* buffer, std::size_t size, std::size_t* got) = 0;
  [[nodiscard]] virtual int Write(const void* data, std::size_t size, std::size_t* put) = 0;
  [[nodiscard]] virtual int Seek(std::uint64_t position) = 0;
  [[nodiscard]] virtual int Tell(std::uint64_t* position) = 0;
  [[nodiscard]] virtual int Size(std::uint64_t* size) = 0;
  /// Forces the written bytes to stable storage.
  [[nodiscard]] virtual int Sync() = 0;
  [[nodiscard]] virtual int Close() = 0;
  /// kInvalidHandle when the file cannot tell (callers then read it again).
  [[nodiscard]] virtual int Version(FileVersion*) { return dos_error::kInvalidHandle; }
  /// Waits until no other program holds the file locked, then holds it
  /// until `Unlock` or closing; kNotSupported where files cannot be locked.
  [[nodiscard]] virtual int Lock() { return dos_error::kNotSupported; }
  [[nodiscard]] virtual int Unlock() { return dos_error::kNotSupported; }
  /// Gives a file of FileSystem::CreateUnnamed its name `path`, in the
  /// directory it was made for, unless that name is taken (kFileExists).
  /// kNotSupported when it cannot be named: write it again another way.
  [[nodiscard]] virtual int LinkAs(const std::string&) { return dos_error::kNotSupported; }
};

/// Closes a file whose closing cannot change what its caller does next: one
/// opened only to learn that it can be, one only read, or one given up on a
/// path that reports a failure of its own.
inline void CloseUnchecked(File& file) { (void)file.Close(); }

/// The programs' view of files. Paths are DOS texts: '\' and '/' separate,
/// "X:" names a drive, components are found regardless of case.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  [[nodiscard]] virtual int Open(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) = 0;
  [[nodiscard]] virtual int Remove(const std::string& path) = 0;
  /// Puts `from` in place of `to` in one step; an existing `to` keeps its
  /// name (in its own case), its owner and its permissions.
  [[nodiscard]] virtual int Replace(const std::string& from, const std::string& to) = 0;
  /// Creates a new empty file for `directory` that has no name, and so is
  /// seen by nobody and gone when closed, until File::LinkAs names it.
  /// kNotSupported where the file system has no such files.
  [[nodiscard]] virtual int CreateUnnamed(const std::string&, std::unique_ptr<File>*) {
    return dos_error::kNotSupported;
  }
  /// Gives the file `from` the name `to` in one step, unless `to` is taken
  /// (kFileExists; nothing changes). kNotSupported where the file system
  /// cannot do that without a moment in which `to` could be replaced.
  [[nodiscard]] virtual int RenameNew(const std::string&, const std::string&) {
    return dos_error::kNotSupported;
  }
  /// Removes the files that CreateTemporary made in `directory` and nobody
  /// changed for `age_seconds` or longer; `*removed` counts them.
  [[nodiscard]] virtual int RemoveStaleTemporaries(const std::string&, std::int64_t, int* removed) {
    *removed = 0;
    return dos_error::kNotSupported;
  }
  /// Creates a new empty file with a unique name in `directory` (a DOS
  /// directory text, empty = current directory) and returns its path.
  [[nodiscard]] virtual int CreateTemporary(const std::string& directory,
                              std::unique_ptr<File>* file,
                              std::string* path) = 0;
  /// Starts the new version of `target` for a later Replace: an empty file
  /// under a unique name beside the file `target` stands for, which already
  /// carries what that file has (owner, mode) where the system has them.
  /// Refused as writing the target would be.
  [[nodiscard]] virtual int CreateAside(const std::string& target, std::unique_ptr<File>* file,
                          std::string* path) {
    const std::size_t cut = target.find_last_of("\\/:");
    return CreateTemporary(cut == std::string::npos ? std::string() : target.substr(0, cut + 1),
                           file, path);
  }
  /// Replace for each (from, to) in turn, one right after the other, with
  /// nothing that could end the program in between; stops at the first
  /// failure, whose index goes to `*failed`.
  [[nodiscard]] virtual int ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                              std::size_t* failed) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (int code = Replace(steps[i].first, steps[i].second); code != 0) {
        *failed = i;
        return code;
      }
    }
    return 0;
  }
  /// Names of the ordinary, non-hidden files in `directory` whose name ends
  /// in `suffix`, compared without regard to case.
  [[nodiscard]] virtual int ListFiles(const std::string& directory, const std::string& suffix,
                        std::vector<std::string>* names) = 0;
  /// A number that changes whenever entries of `directory` are added,
  /// removed or renamed; 0 when unknown.
  [[nodiscard]] virtual std::uint64_t DirectoryStamp(const std::string& directory) = 0;
  [[nodiscard]] virtual bool IsDirectory(const std::string& path) = 0;
  /// Full expansion: a path without a drive becomes the host's absolute
  /// path ('/' separators, '.' and '..' folded, case as written); with a
  /// drive it stays a DOS path (letter upper-cased, '\' separators, folded).
  [[nodiscard]] virtual std::string FullPath(const std::string& path) = 0;
};

}  // namespace vx

#endif  // VX_PLATFORM_FILE_SYSTEM_H_
