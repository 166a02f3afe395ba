#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <random>

#include "platform/ending_signals.h"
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

int OpenRetrying(const std::string& host, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = open(host.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// DOS's read-only attribute: a file without any write bit is not written,
// by root either.
bool WithoutWriteBits(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }

// Others find such a file refused by the system already; root is refused
// here, before a truncation could happen.
int RefusedToRoot(const std::string& host, OpenMode mode) {
  if ((mode != OpenMode::kReadWrite && mode != OpenMode::kCreate) || geteuid() != 0) return 0;
  struct stat st;
  return stat(host.c_str(), &st) == 0 && WithoutWriteBits(st) ? dos_error::kAccessDenied : 0;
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

std::string JoinPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The names this file system gives its temporaries: ".vx-", six letters
// or digits, ".tmp".
bool IsTemporaryName(const std::string& name) {
  if (name.size() != 14 || name.compare(0, 4, ".vx-") != 0 || name.compare(10, 4, ".tmp") != 0)
    return false;
  return std::all_of(name.begin() + 4, name.begin() + 10,
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Whether a link (or a file of several links) owned by `owner` in `dir` may
// steer where this program writes: only one of its own user's or of the
// folder's owner, as Linux asks of links in shared sticky folders. Anybody
// else who may write the folder could otherwise point a run of root's at
// any file.
bool MayFollow(uid_t owner, const std::string& dir) {
  if (owner == geteuid()) return true;
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && st.st_uid == owner;
}

// What a host path stands for when it is written: the file at the end of
// its symbolic links.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

int ResolveTarget(const std::string& host, Target* target) {
  std::string path = host;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return PathError(errno, path);
      if (!IsDirectoryAt(ParentOf(path))) return dos_error::kPathNotFound;
      target->path = path;
      target->exists = false;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target->path = path;
      target->exists = true;
      target->st = st;
      return 0;
    }
    if (hops == 40) return dos_error::kPathNotFound;  // as the system's ELOOP
    const std::string dir = ParentOf(path);
    if (!MayFollow(st.st_uid, dir)) return dos_error::kAccessDenied;
    std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return dos_error::kPathNotFound;
    text.resize(static_cast<std::size_t>(n));
    path = text.front() == '/' ? text : JoinPath(dir, text);
  }
}

// Whether this program may put a new version in the place of `target`.
int MayReplace(const Target& target) {
  if (!target.exists) return 0;
  if (S_ISDIR(target.st.st_mode)) return dos_error::kAccessDenied;
  if (WithoutWriteBits(target.st)) return dos_error::kAccessDenied;
  if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
    return PathError(errno, target.path);
  if (S_ISREG(target.st.st_mode) && target.st.st_nlink > 1 &&
      !MayFollow(target.st.st_uid, ParentOf(target.path)))
    return dos_error::kAccessDenied;
  return 0;
}

// Gives `fd` (a new file not yet written) the owner, group and mode of
// `like`. The owner needs root, the group membership of it; what may not
// be set stays, the mode always follows.
void TakeAttributes(int fd, const struct stat& have, const struct stat& like) {
  if (have.st_uid != like.st_uid || have.st_gid != like.st_gid) {
    if (fchown(fd, like.st_uid, like.st_gid) != 0 && have.st_gid != like.st_gid) {
      int ignored = fchown(fd, static_cast<uid_t>(-1), like.st_gid);
      (void)ignored;
    }
  }
  // After the owner: changing it clears the set-id bits.
  if ((have.st_mode & 07777) != (like.st_mode & 07777) || have.st_uid != like.st_uid)
    fchmod(fd, like.st_mode & 07777);
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return dos_error::kDiskWrite;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Several names share the file: renaming would part them, so the new bytes
// (complete and synced aside) are copied over the old ones. Unlike a rename
// this is not one step: a crash during the copy leaves the file half new.
int RewriteInPlace(const std::string& from, const Target& target) {
  const int out = OpenRetrying(target.path, O_WRONLY | O_NOFOLLOW);
  if (out < 0) return PathError(errno, target.path);
  const int in = OpenRetrying(from, O_RDONLY);
  if (in < 0) {
    close(out);
    return PathError(errno, from);
  }
  int code = 0;
  struct stat st;
  // The file opened must be the one the checks were made on.
  if (fstat(out, &st) != 0 || st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino ||
      st.st_uid != target.st.st_uid)
    code = dos_error::kAccessDenied;
  std::vector<char> buffer(std::size_t{1} << 16);
  off_t size = 0;
  while (code == 0) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = dos_error::kDiskRead;
    if (n <= 0) break;
    code = WriteAll(out, buffer.data(), static_cast<std::size_t>(n));
    size += n;
  }
  if (code == 0 && ftruncate(out, size) != 0) code = dos_error::kDiskWrite;
  if (code == 0 && fsync(out) != 0 && errno != EINVAL) code = dos_error::kDiskWrite;
  close(in);
  if (close(out) != 0 && code == 0 && errno != EINTR) code = dos_error::kDiskWrite;
  return code;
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
  if (int code = RefusedToRoot(host, mode)) return code;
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
  if (int code = HostOf(path, &host)) return code;
  if (IsDirectoryAt(host)) return dos_error::kAccessDenied;
  Forget(host);
  ending_signals::Held held;
  if (unlink(host.c_str()) != 0) return PathError(errno, host);
  Done(path);
  return 0;
}

int RealFileSystem::HostOf(const std::string& path, std::string* host) const {
  // A temporary beside a link's file lies outside the folder its path text
  // names; its host path is known.
  if (auto known = temporaries_.find(path); known != temporaries_.end()) {
    *host = known->second.host;
    return 0;
  }
  return Map(path, host);
}

void RealFileSystem::Done(const std::string& path) {
  auto known = temporaries_.find(path);
  if (known == temporaries_.end()) return;
  ending_signals::ForgetTemporary(known->second.ticket);
  if (known->second.lock >= 0) close(known->second.lock);
  temporaries_.erase(known);
}

RealFileSystem::~RealFileSystem() {
  for (const auto& [path, temporary] : temporaries_) {
    ending_signals::ForgetTemporary(temporary.ticket);
    if (temporary.lock >= 0) close(temporary.lock);
  }
}

struct RealFileSystem::PreparedReplace {
  PreparedReplace() = default;
  PreparedReplace(const PreparedReplace&) = delete;
  PreparedReplace& operator=(const PreparedReplace&) = delete;
  ~PreparedReplace() {
    if (old_file >= 0) close(old_file);
  }

  std::string from;
  std::string host_from;
  Target target;
  bool in_place = false;  ///< several names share the file
  /// The file being replaced, held open so that freeing its blocks (slow
  /// on some file systems) comes after the renames, not inside them.
  int old_file = -1;
};

int RealFileSystem::PrepareReplace(const std::string& from, const std::string& to,
                                   PreparedReplace* step) {
  step->from = from;
  if (int code = HostOf(from, &step->host_from)) return code;
  std::string host_to;
  if (int code = Map(to, &host_to)) return code;
  struct stat st;
  if (stat(step->host_from.c_str(), &st) != 0) return PathError(errno, step->host_from);
  if (S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  Target& target = step->target;
  if (int code = ResolveTarget(host_to, &target)) return code;
  if (int code = MayReplace(target)) return code;
  step->in_place = target.exists && S_ISREG(target.st.st_mode) && target.st.st_nlink > 1;
  if (step->in_place) return 0;
  if (target.exists) step->old_file = OpenRetrying(target.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (target.exists && (st.st_uid != target.st.st_uid || st.st_gid != target.st.st_gid ||
                        (st.st_mode & 07777) != (target.st.st_mode & 07777))) {
    // Temporaries from CreateAside have these already.
    const int fd = OpenRetrying(step->host_from, O_RDONLY | O_NOFOLLOW);
    if (fd >= 0) {
      TakeAttributes(fd, st, target.st);
      close(fd);
    }
  } else if (auto known = temporaries_.find(from);
             !target.exists && known != temporaries_.end() && known->second.default_mode) {
    chmod(step->host_from.c_str(), 0666 & ~CurrentUmask());
  }
  return 0;
}

int RealFileSystem::CarryOut(const PreparedReplace& step) {
  Forget(step.host_from);
  Forget(step.target.path);
  if (step.in_place) {
    if (int code = RewriteInPlace(step.host_from, step.target)) return code;
    unlink(step.host_from.c_str());
  } else if (rename(step.host_from.c_str(), step.target.path.c_str()) != 0) {
    // The caller synced the new file before this; a rename then leaves
    // either the old file or the new one, whole, whatever happens.
    return PathError(errno, step.target.path);
  }
  return 0;
}

int RealFileSystem::Replace(const std::string& from, const std::string& to) {
  PreparedReplace step;
  if (int code = PrepareReplace(from, to, &step)) return code;
  ending_signals::Held held;
  if (int code = CarryOut(step)) return code;
  Done(from);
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
  if (!IsDirectoryAt(host)) return dos_error::kPathNotFound;
  return SweepTemporaries(host, StaleRule::kUnchanged, age_seconds, removed);
}

int RealFileSystem::ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                                    std::size_t* failed) {
  // Every look-up first, so that the renames follow each other directly.
  std::vector<PreparedReplace> prepared(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    *failed = i;
    if (int code = PrepareReplace(steps[i].first, steps[i].second, &prepared[i])) return code;
  }
  ending_signals::Held held;
  int code = 0;
  std::size_t done = 0;
  for (; done < prepared.size() && code == 0; ++done) {
    *failed = done;
    code = CarryOut(prepared[done]);
  }
  if (code != 0) --done;
  for (std::size_t i = 0; i < done; ++i) Done(prepared[i].from);
  return code;
}

int RealFileSystem::MakeTemporary(const std::string& host_dir, const std::string& dos_dir,
                                  bool for_new_file, std::unique_ptr<File>* file,
                                  std::string* path, int* fd_out) {
  // The signals wait until the handler knows the name: none can leave it.
  ending_signals::Held held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = RandomName();
    const std::string host_path = JoinPath(host_dir, name);
    // Private until it has the target's owner and mode; a new file gets the
    // umask's mode at once.
    const int fd = OpenRetrying(host_path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                                for_new_file ? 0666 : 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return PathError(errno, host_path);
    // Locked while it lives, so that other runs' sweeps leave it alone. A
    // sweep that came between the creation and the lock took the name away.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_nlink == 0) {
      close(fd);
      continue;
    }
    // The lock outlives the file handed out, which its user may close
    // before the rename.
    const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    Created(host_path);
    const std::string dos_path = dos_dir.empty() || dos_dir.back() == '\\' ||
                                         dos_dir.back() == '/' || dos_dir.back() == ':'
                                     ? dos_dir + name
                                     : dos_dir + "\\" + name;
    Temporary& temporary = temporaries_[dos_path];
    temporary.host = host_path;
    temporary.ticket = ending_signals::RegisterTemporary(host_path);
    temporary.lock = lock;
    *fd_out = fd;
    *file = std::make_unique<RealFile>(fd);
    *path = dos_path;
    return 0;
  }
  return dos_error::kFileExists;
}

int RealFileSystem::CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                                    std::string* path) {
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (!IsDirectoryAt(host)) return dos_error::kPathNotFound;
  int fd = -1;
  if (int code = MakeTemporary(host, directory, false, file, path, &fd)) return code;
  // The file it replaces is not known yet.
  temporaries_[*path].default_mode = true;
  return 0;
}

int RealFileSystem::CreateAside(const std::string& target_path, std::unique_ptr<File>* file,
                                std::string* path) {
  std::string host;
  if (int code = Map(target_path, &host)) return code;
  Target target;
  if (int code = ResolveTarget(host, &target)) return code;
  if (int code = MayReplace(target)) return code;
  const std::string dir = ParentOf(target.path);
  SweepStaleTemporaries(dir);
  const std::size_t cut = target_path.find_last_of("\\/:");
  const std::string dos_dir = cut == std::string::npos ? std::string() : target_path.substr(0, cut + 1);
  int fd = -1;
  if (int code = MakeTemporary(dir, dos_dir, !target.exists, file, path, &fd)) return code;
  if (target.exists) {
    struct stat st;
    if (fstat(fd, &st) == 0) TakeAttributes(fd, st, target.st);
  }
  return 0;
}

void RealFileSystem::SweepStaleTemporaries(const std::string& host_dir) {
  if (!swept_.insert(host_dir).second) return;
  int removed = 0;
  (void)SweepTemporaries(host_dir, StaleRule::kUnlocked, 0, &removed);  // what cannot go now waits for a later run
}

int RealFileSystem::SweepTemporaries(const std::string& host_dir, StaleRule rule,
                                     std::int64_t min_age_seconds, int* removed) {
  *removed = 0;
  std::optional<std::vector<std::string>> names = ListDirectory(host_dir);
  if (!names) return PathError(errno, host_dir);
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : *names) {
    if (!IsTemporaryName(name)) continue;
    const std::string host_path = JoinPath(host_dir, name);
    const int fd = OpenRetrying(host_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st, still;
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A live converter holds its lock; what nobody holds was left by a run
    // that was killed or by a machine that went down. VX-NOT's folder may be
    // shared with other machines, whose locks this host cannot see: there a
    // temporary is stale once nothing has changed it for a while.
    if (stale && rule == StaleRule::kUnlocked) stale = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && rule == StaleRule::kUnchanged) stale = now - st.st_mtime >= min_age_seconds;
    if (stale && lstat(host_path.c_str(), &still) == 0 && still.st_dev == st.st_dev &&
        still.st_ino == st.st_ino && unlink(host_path.c_str()) == 0)
      ++*removed;
    close(fd);
  }
  if (*removed > 0) listings_.erase(host_dir);
  return 0;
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
