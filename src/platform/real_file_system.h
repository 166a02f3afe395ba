#ifndef VX_PLATFORM_REAL_FILE_SYSTEM_H_
#define VX_PLATFORM_REAL_FILE_SYSTEM_H_

#include <map>
#include <unordered_map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// The host's files under DOS paths: drive X: is the directory named by
/// DOSDRIVE_X, relative paths start at the process's current directory.
class RealFileSystem : public FileSystem {
 public:
  RealFileSystem() = default;
  ~RealFileSystem() override;
  RealFileSystem(const RealFileSystem&) = delete;
  RealFileSystem& operator=(const RealFileSystem&) = delete;

  [[nodiscard]] int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  [[nodiscard]] int Remove(const std::string& path) override;
  [[nodiscard]] int Replace(const std::string& from, const std::string& to) override;
  [[nodiscard]] int CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) override;
  [[nodiscard]] int RenameNew(const std::string& from, const std::string& to) override;
  [[nodiscard]] int RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                             int* removed) override;
  /// Private (mode 600) until Replace gives it what it replaces, or a new
  /// file's mode. Locked while this object knows it.
  [[nodiscard]] int CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                      std::string* path) override;
  /// Beside the file a symbolic link leads to; owner, group and mode are
  /// set before anything is written. Stale temporaries of that folder (left
  /// by a killed run, no longer locked) are removed first.
  [[nodiscard]] int CreateAside(const std::string& target, std::unique_ptr<File>* file,
                  std::string* path) override;
  /// A link stays a link; a file of several hard links is rewritten in
  /// place, so that every name sees the new contents.
  [[nodiscard]] int ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                      std::size_t* failed) override;
  [[nodiscard]] int ListFiles(const std::string& directory, const std::string& suffix,
                std::vector<std::string>* names) override;
  [[nodiscard]] std::uint64_t DirectoryStamp(const std::string& directory) override;
  [[nodiscard]] bool IsDirectory(const std::string& path) override;
  [[nodiscard]] std::string FullPath(const std::string& path) override;

  /// The host path that `path` names (see MapToHost); a DOS error code.
  [[nodiscard]] int Map(const std::string& path, std::string* host) const;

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
  [[nodiscard]] int Link(int fd, const std::string& path);
  /// After this program renamed `from` to `to` (host paths): the listings
  /// follow without being read again.
  void Renamed(const std::string& from, const std::string& to);
  /// After a removal or rename: the directory is listed afresh next time.
  void Forget(const std::string& host_path);

  /// A temporary made here, by the path text handed out.
  struct Temporary {
    std::string host;
    int ticket = -1;  ///< with the ending-signal handler
    int lock = -1;    ///< holds the lock that marks it live
    bool default_mode = false;  ///< a new file's mode is due when nothing is replaced
  };
  /// A replacement looked up and checked, ready to be carried out.
  struct PreparedReplace;
  [[nodiscard]] int PrepareReplace(const std::string& from, const std::string& to, PreparedReplace* step);
  [[nodiscard]] int CarryOut(const PreparedReplace& step);
  [[nodiscard]] int MakeTemporary(const std::string& host_dir, const std::string& dos_dir, bool for_new_file,
                    std::unique_ptr<File>* file, std::string* path, int* fd);
  /// The host path of `path`, a temporary of this run or any other file.
  [[nodiscard]] int HostOf(const std::string& path, std::string* host) const;
  /// After a temporary was renamed or removed.
  void Done(const std::string& path);
  void SweepStaleTemporaries(const std::string& host_dir);
  enum class StaleRule { kUnlocked, kUnchanged };
  /// Removes the temporaries of `host_dir` that are stale by `rule`: no run
  /// holds them locked, or nothing changed them for `min_age_seconds`;
  /// counts them in `removed`.
  [[nodiscard]] int SweepTemporaries(const std::string& host_dir, StaleRule rule,
                                     std::int64_t min_age_seconds, int* removed);

  std::map<std::string, Temporary> temporaries_;
  std::set<std::string> swept_;
  mutable std::map<std::string, Listing> listings_;
  mutable std::string cwd_;
};

}  // namespace vx

#endif  // VX_PLATFORM_REAL_FILE_SYSTEM_H_
