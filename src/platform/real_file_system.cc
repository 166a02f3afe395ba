#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <random>

#include "platform/path_mapping.h"

namespace vx {
namespace {

NewNameCase HostNewNameCase() {
  const char* value = std::getenv("DOSCASE");
  return NewNameCaseFrom(value ? std::optional<std::string>(value) : std::nullopt);
}

std::string HostCurrentDirectory() {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return "/";
  std::string text(cwd);
  std::free(cwd);
  return text;
}

std::string ParentOf(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host.substr(0, slash);
}

bool IsDirectoryAt(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<std::string>> ListDirectory(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(d);
  return names;
}

// The DOS answer to a failed open, create, delete or rename of `host`.
int PathError(int error, const std::string& host) {
  switch (error) {
    case ENOENT:
      return IsDirectoryAt(ParentOf(host)) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EXDEV:
    case ENOTEMPTY:
    case EBUSY:
      return dos_error::kAccessDenied;
    case EROFS:
      return dos_error::kWriteProtected;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EEXIST:
      return dos_error::kFileExists;
    default:
      return dos_error::kDeviceFault;
  }
}

int OpenRetrying(const std::string& host, int flags) {
  int fd;
  do {
    fd = open(host.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class RealFile : public File {
 public:
  explicit RealFile(int fd) : fd_(fd) {}
  ~RealFile() override {
    if (fd_ >= 0) close(fd_);
  }

  int Read(void* buffer, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return dos_error::kFileNotOpen;
    auto* bytes = static_cast<char*>(buffer);
    while (*got < size) {
      ssize_t n = read(fd_, bytes + *got, size - *got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return dos_error::kDiskRead;
      if (n == 0) break;
      *got += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Write(const void* data, std::size_t size, std::size_t* put) override {
    *put = 0;
    if (fd_ < 0) return dos_error::kFileNotOpen;
    const auto* bytes = static_cast<const char*>(data);
    while (*put < size) {
      ssize_t n = write(fd_, bytes + *put, size - *put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EBADF) return dos_error::kAccessDenied;  // opened for reading
      if (n <= 0) return dos_error::kDiskWrite;
      *put += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Seek(std::uint64_t position) override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
      return dos_error::kSeek;
    return lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0 ? dos_error::kSeek : 0;
  }

  int Tell(std::uint64_t* position) override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return dos_error::kSeek;
    *position = static_cast<std::uint64_t>(at);
    return 0;
  }

  int Size(std::uint64_t* size) override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    struct stat st;
    if (fstat(fd_, &st) != 0) return dos_error::kDiskRead;
    *size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int Sync() override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    // Files that cannot be synced (pipes, devices) have nothing to lose.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return dos_error::kDiskWrite;
    return 0;
  }

  int Close() override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    int result = close(fd_);
    fd_ = -1;
    // After EINTR the descriptor is gone all the same on this system.
    return result != 0 && errno != EINTR ? dos_error::kDiskWrite : 0;
  }

  int Version(FileVersion* version) override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    struct stat st;
    struct timespec now;
    if (fstat(fd_, &st) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0)
      return dos_error::kDiskRead;
    auto ns = [](const struct timespec& t) {
      return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    std::uint64_t identity = 0;
    for (std::uint64_t value :
         {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(ns(st.st_mtim)),
          static_cast<std::uint64_t>(ns(st.st_ctim))})
      identity ^= value + 0x9E3779B97F4A7C15ULL + (identity << 6) + (identity >> 2);
    version->identity = identity;
    version->modified_ns = std::max(ns(st.st_mtim), ns(st.st_ctim));
    version->now_ns = ns(now);
    return 0;
  }

  int Lock() override { return Flock(LOCK_EX); }
  int Unlock() override { return Flock(LOCK_UN); }

  int LinkAs(const std::string& path) override {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    return link_ ? link_(fd_, path) : dos_error::kNotSupported;
  }
  /// How an unnamed file gets its name.
  void SetLink(std::function<int(int fd, const std::string& path)> link) { link_ = std::move(link); }

 private:
  int Flock(int operation) {
    if (fd_ < 0) return dos_error::kFileNotOpen;
    int result;
    do {
      result = flock(fd_, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return 0;
    return errno == EOPNOTSUPP || errno == ENOLCK || errno == EINVAL ? dos_error::kNotSupported
                                                                      : dos_error::kAccessDenied;
  }

  int fd_;
  std::function<int(int, const std::string&)> link_;
};

std::string RandomName() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 random(std::random_device{}() ^
                                (static_cast<std::uint64_t>(getpid()) << 32) ^
                                static_cast<std::uint64_t>(std::time(nullptr)));
  // With DOSCASE=lower the temporary names are lower case as well.
  const std::size_t letters = HostNewNameCase() == NewNameCase::kLower ? 36 : sizeof kLetters - 1;
  const char* from = letters == 36 ? kLetters + 26 : kLetters;
  std::string name = ".vx-";
  for (int i = 0; i < 6; ++i) name += from[random() % letters];
  return name + ".tmp";
}

bool IsTemporaryName(const std::string& name) {
  return name.size() > 8 && name.rfind(".vx-", 0) == 0 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash;
}

std::uint64_t StampOf(const struct stat& st) {
  std::uint64_t stamp = 0;
  for (std::uint64_t value :
       {static_cast<std::uint64_t>(st.st_mtim.tv_sec), static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
        static_cast<std::uint64_t>(st.st_ctim.tv_sec), static_cast<std::uint64_t>(st.st_ctim.tv_nsec),
        static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
        static_cast<std::uint64_t>(st.st_nlink)})
    stamp = Mix(stamp, value);
  return stamp == 0 ? 1 : stamp;
}

std::uint64_t HostStamp(const std::string& host) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  return StampOf(st);
}

std::string BaseName(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

}  // namespace

std::optional<std::string> RealFileSystem::FindIgnoringCase(const std::string& dir,
                                                            const std::string& name,
                                                            bool* unreadable) const {
  // A netmail folder of thousands of messages would otherwise be read again
  // for every new file name looked up in it.
  std::uint64_t stamp = HostStamp(dir);
  auto cached = listings_.find(dir);
  if (stamp == 0 || cached == listings_.end() || cached->second.stamp != stamp) {
    std::optional<std::vector<std::string>> names = ListDirectory(dir);
    if (!names) {
      *unreadable = true;
      return std::nullopt;
    }
    Listing listing{stamp, {}};
    for (std::string& entry : *names) {
      std::string& best = listing.by_folded[FoldName(entry)];
      if (best.empty() || entry < best) best = std::move(entry);
    }
    if (stamp == 0) {
      auto found = listing.by_folded.find(FoldName(name));
      if (found == listing.by_folded.end()) return std::nullopt;
      return found->second;
    }
    cached = listings_.insert_or_assign(dir, std::move(listing)).first;
  }
  auto found = cached->second.by_folded.find(FoldName(name));
  if (found == cached->second.by_folded.end()) return std::nullopt;
  return found->second;
}

void RealFileSystem::Created(const std::string& host_path) {
  auto cached = listings_.find(ParentOf(host_path));
  if (cached == listings_.end()) return;
  std::string name = BaseName(host_path);
  std::string& best = cached->second.by_folded[FoldName(name)];
  if (best.empty() || name < best) best = std::move(name);
  cached->second.stamp = HostStamp(cached->first);
}

const std::string& RealFileSystem::CurrentDirectory() const {
  // The programs never change their current directory.
  if (cwd_.empty()) cwd_ = HostCurrentDirectory();
  return cwd_;
}

void RealFileSystem::Renamed(const std::string& from, const std::string& to) {
  const std::string from_dir = ParentOf(from);
  auto cached = listings_.find(from_dir);
  if (cached != listings_.end()) {
    const std::string name = BaseName(from);
    auto entry = cached->second.by_folded.find(FoldName(name));
    if (entry != cached->second.by_folded.end() && entry->second == name)
      cached->second.by_folded.erase(entry);
    if (from_dir != ParentOf(to)) cached->second.stamp = HostStamp(from_dir);
  }
  Created(to);  // also stamps the listing of a rename within one directory
}

void RealFileSystem::Forget(const std::string& host_path) { listings_.erase(ParentOf(host_path)); }

int RealFileSystem::Map(const std::string& path, std::string* host) const {
  auto drives = [](char letter) -> std::optional<std::string> {
    const char* value = std::getenv((std::string("DOSDRIVE_") + letter).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
  auto exists = [](const std::string& host_path) {
    struct stat st;
    return lstat(host_path.c_str(), &st) == 0;
  };
  auto finder = [this](const std::string& dir, const std::string& name, bool* unreadable) {
    return FindIgnoringCase(dir, name, unreadable);
  };
  return MapToHostIndexed(path, CurrentDirectory(), drives, finder, exists, host,
                          HostNewNameCase());
}

int RealFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  std::string host;
  if (int code = Map(path, &host)) return code;
  // A FIFO, socket or device in place of a file would block the program or
  // feed it endless bytes: O_NONBLOCK keeps the open from waiting for a
  // FIFO's writer, and only a regular file is kept open.
  int flags = (mode == OpenMode::kRead ? O_RDONLY : O_RDWR) | O_NONBLOCK;
  if (mode == OpenMode::kCreate) flags |= O_CREAT | O_TRUNC;
  if (mode == OpenMode::kCreateNew) flags |= O_CREAT | O_EXCL;
  int fd = OpenRetrying(host, flags);
  if (fd < 0) {
    int error = errno;
    if (error == EEXIST && IsDirectoryAt(host)) return dos_error::kAccessDenied;
    // A socket, or a device without its driver.
    if (error == ENXIO || error == ENODEV) return dos_error::kAccessDenied;
    return PathError(error, host);
  }
  struct stat st;
  // F_SETFL changes only the status flags, of which O_NONBLOCK is the one set.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return dos_error::kAccessDenied;
  }
  if (mode == OpenMode::kCreate || mode == OpenMode::kCreateNew) Created(host);
  *file = std::make_unique<RealFile>(fd);
  return 0;
}

int RealFileSystem::Remove(const std::string& path) {
  std::string host;
  if (int code = Map(path, &host)) return code;
  if (IsDirectoryAt(host)) return dos_error::kAccessDenied;
  Forget(host);
  return unlink(host.c_str()) == 0 ? 0 : PathError(errno, host);
}

int RealFileSystem::Replace(const std::string& from, const std::string& to) {
  std::string host_from, host_to;
  if (int code = Map(from, &host_from)) return code;
  if (int code = Map(to, &host_to)) return code;
  struct stat st;
  if (stat(host_from.c_str(), &st) != 0) return PathError(errno, host_from);
  if (S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  if (stat(host_to.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
    // Best effort: the new contents are worth more than the old mode.
    chmod(host_from.c_str(), st.st_mode & 07777);
  }
  // The caller syncs the new file before this; a rename then leaves either
  // the old file or the new one, whole, whatever happens to the machine.
  Forget(host_from);
  Forget(host_to);
  if (rename(host_from.c_str(), host_to.c_str()) != 0) return PathError(errno, host_to);
  return 0;
}

int RealFileSystem::CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) {
  std::string host;
  if (int code = Map(directory, &host)) return code;
  int fd = OpenRetrying(host.empty() ? "." : host, O_RDWR | O_TMPFILE);
  if (fd < 0) {
    // Older kernels take the flag for O_DIRECTORY and answer EISDIR.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return dos_error::kNotSupported;
    return PathError(errno, host + "/x");
  }
  auto unnamed = std::make_unique<RealFile>(fd);
  unnamed->SetLink([this](int unnamed_fd, const std::string& path) { return Link(unnamed_fd, path); });
  *file = std::move(unnamed);
  return 0;
}

int RealFileSystem::Link(int fd, const std::string& path) {
  std::string host;
  if (int code = Map(path, &host)) return code;
  int result = linkat(fd, "", AT_FDCWD, host.c_str(), AT_EMPTY_PATH);
  if (result != 0 && (errno == ENOENT || errno == EPERM)) {
    // Naming a file by its descriptor alone is for privileged programs;
    // its entry under /proc serves everybody.
    const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
    result = linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, host.c_str(), AT_SYMLINK_FOLLOW);
  }
  if (result != 0) {
    if (errno == EEXIST) return dos_error::kFileExists;
    if (errno == ENOENT || errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV)
      return dos_error::kNotSupported;
    return PathError(errno, host);
  }
  Created(host);
  return 0;
}

int RealFileSystem::RenameNew(const std::string& from, const std::string& to) {
  std::string host_from, host_to;
  if (int code = Map(from, &host_from)) return code;
  if (int code = Map(to, &host_to)) return code;
  int result = renameat2(AT_FDCWD, host_from.c_str(), AT_FDCWD, host_to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
    // No exclusive rename here: a second name for the file, which cannot
    // take a name that is there either, and then the first one goes.
    result = link(host_from.c_str(), host_to.c_str());
    if (result != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS))
      return dos_error::kNotSupported;
    if (result == 0) unlink(host_from.c_str());
  }
  if (result != 0) return PathError(errno, errno == ENOENT ? host_from : host_to);
  Renamed(host_from, host_to);
  return 0;
}

int RealFileSystem::RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                                           int* removed) {
  *removed = 0;
  std::string host;
  if (int code = Map(directory, &host)) return code;
  DIR* d = opendir(host.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR ? dos_error::kPathNotFound
                                                       : PathError(errno, host);
  const std::time_t now = std::time(nullptr);
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    const std::string host_path = host == "/" ? "/" + name : host + "/" + name;
    struct stat st;
    if (lstat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < age_seconds) continue;
    if (unlink(host_path.c_str()) == 0) ++*removed;
  }
  closedir(d);
  if (*removed > 0) Forget(host == "/" ? "/x" : host + "/x");
  return 0;
}

int RealFileSystem::CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                                    std::string* path) {
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (!IsDirectoryAt(host)) return dos_error::kPathNotFound;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = RandomName();
    std::string host_path = host == "/" ? "/" + name : host + "/" + name;
    int fd = OpenRetrying(host_path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return PathError(errno, host_path);
    Created(host_path);
    *file = std::make_unique<RealFile>(fd);
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/') {
      *path = directory + name;
    } else {
      *path = directory + "\\" + name;
    }
    return 0;
  }
  return dos_error::kFileExists;
}

int RealFileSystem::ListFiles(const std::string& directory, const std::string& suffix,
                              std::vector<std::string>* names) {
  names->clear();
  std::string host;
  if (int code = Map(directory, &host)) return code;
  DIR* d = opendir(host.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR ? dos_error::kPathNotFound
                                                       : PathError(errno, host);
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !EndsWithIgnoringCase(name, suffix)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string host_path = host == "/" ? "/" + name : host + "/" + name;
      regular = stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names->push_back(std::move(name));
  }
  closedir(d);
  std::sort(names->begin(), names->end());
  return 0;
}

std::uint64_t RealFileSystem::DirectoryStamp(const std::string& directory) {
  std::string host;
  if (Map(directory, &host) != 0) return 0;
  return HostStamp(host);
}

bool RealFileSystem::IsDirectory(const std::string& path) {
  std::string host;
  return Map(path, &host) == 0 && IsDirectoryAt(host);
}

std::string RealFileSystem::FullPath(const std::string& path) {
  return ExpandPath(path, CurrentDirectory());
}

}  // namespace vx
