#ifndef VX_PLATFORM_REAL_FILE_SYSTEM_H_
#define VX_PLATFORM_REAL_FILE_SYSTEM_H_

#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// The host's files under DOS paths: drive X: is the directory named by
/// DOSDRIVE_X, relative paths start at the process's current directory.
class RealFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  int Remove(const std::string& path) override;
  int Replace(const std::string& from, const std::string& to) override;
  int CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) override;
  int RenameNew(const std::string& from, const std::string& to) override;
  int RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                             int* removed) override;
  int CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                      std::string* path) override;
  int ListFiles(const std::string& directory, const std::string& suffix,
                std::vector<std::string>* names) override;
  std::uint64_t DirectoryStamp(const std::string& directory) override;
  bool IsDirectory(const std::string& path) override;
  std::string FullPath(const std::string& path) override;

  /// The host path that `path` names (see MapToHost); a DOS error code.
  int Map(const std::string& path, std::string* host) const;

 private:
  struct Listing {
    std::uint64_t stamp = 0;
    /// Case-folded name -> the first name in byte order that folds to it.
    std::unordered_map<std::string, std::string> by_folded;
  };
  /// The entry of `dir` matching `name` regardless of case, from a listing
  /// read again only when the directory changed since the last listing or
  /// since this program's own change.
  std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name,
                                              bool* unreadable) const;
  const std::string& CurrentDirectory() const;
  /// After this program created `host_path`: its directory's listing gains
  /// the name without being read again.
  void Created(const std::string& host_path);
  /// Names the unnamed file open as `fd` (see File::LinkAs).
  int Link(int fd, const std::string& path);
  /// After this program renamed `from` to `to` (host paths): the listings
  /// follow without being read again.
  void Renamed(const std::string& from, const std::string& to);
  /// After a removal or rename: the directory is listed afresh next time.
  void Forget(const std::string& host_path);

  mutable std::map<std::string, Listing> listings_;
  mutable std::string cwd_;
};

}  // namespace vx

#endif  // VX_PLATFORM_REAL_FILE_SYSTEM_H_
