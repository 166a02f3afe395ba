#ifndef VX_TESTING_WATCHED_FILES_H_
#define VX_TESTING_WATCHED_FILES_H_

// For tests: a file system that passes everything on to another one, counts
// directory searches and reads, lets a test act just before a file is
// created or a message takes its name (as another program might), makes
// chosen files fail and can keep files from telling their version.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/forwarding_file_system.h"

namespace vx::testing {

class WatchedFiles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  int listings = 0;
  std::function<void(const std::string& path)> before_create;
  /// Files whose path ends with `failing_suffix` answer reads and writes
  /// with these codes (0 = no failure).
  std::string failing_suffix;
  int read_error = 0, write_error = 0;
  /// Reads from files whose path ends with `counted_suffix`.
  std::string counted_suffix;
  int reads = 0;
  /// Open files answer Version with kInvalidHandle.
  bool hide_versions = false;

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    if (mode == OpenMode::kCreateNew && before_create) before_create(path);
    int code = ForwardingFileSystem::Open(path, mode, file);
    if (code == 0) Watch(path, file);
    return code;
  }
  int CreateTemporary(const std::string& d, std::unique_ptr<File>* f, std::string* p) override {
    int code = ForwardingFileSystem::CreateTemporary(d, f, p);
    if (code == 0) Watch(*p, f);
    return code;
  }
  // Through CreateTemporary, so that the new version is watched.
  int CreateAside(const std::string& t, std::unique_ptr<File>* f, std::string* p) override {
    return FileSystem::CreateAside(t, f, p);
  }
  /// Unnamed files are watched as directory + "#" + their count.
  int CreateUnnamed(const std::string& d, std::unique_ptr<File>* f) override {
    int code = ForwardingFileSystem::CreateUnnamed(d, f);
    if (code == 0) Watch(d + "#" + std::to_string(++unnamed_), f);
    return code;
  }
  int RenameNew(const std::string& from, const std::string& to) override {
    if (before_create) before_create(to);
    return ForwardingFileSystem::RenameNew(from, to);
  }
  int ListFiles(const std::string& d, const std::string& s, std::vector<std::string>* n) override {
    ++listings;
    return ForwardingFileSystem::ListFiles(d, s, n);
  }

 private:
  void Watch(const std::string& path, std::unique_ptr<File>* file) {
    const bool failing = EndsWith(path, failing_suffix);
    *file =
        std::make_unique<WatchedFile>(std::move(*file), *this, failing ? read_error : 0,
                                      failing ? write_error : 0, EndsWith(path, counted_suffix));
  }

  static bool EndsWith(const std::string& path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), std::string::npos, suffix) == 0;
  }

  class WatchedFile : public ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<File> inner, WatchedFiles& files, int read_error, int write_error,
                bool counted)
        : ForwardingFile(std::move(inner)),
          files_(files),
          read_error_(read_error),
          write_error_(write_error),
          counted_(counted) {}
    int Read(void* b, std::size_t n, std::size_t* got) override {
      *got = 0;
      if (counted_) ++files_.reads;
      return read_error_ ? read_error_ : ForwardingFile::Read(b, n, got);
    }
    int Write(const void* d, std::size_t n, std::size_t* put) override {
      *put = 0;
      return write_error_ ? write_error_ : ForwardingFile::Write(d, n, put);
    }
    int LinkAs(const std::string& path) override {
      if (files_.before_create) files_.before_create(path);
      return ForwardingFile::LinkAs(path);
    }
    int Version(FileVersion* v) override {
      return files_.hide_versions ? dos_error::kInvalidHandle : ForwardingFile::Version(v);
    }

   private:
    WatchedFiles& files_;
    int read_error_, write_error_;
    bool counted_;
  };

  int unnamed_ = 0;
};

}  // namespace vx::testing

#endif  // VX_TESTING_WATCHED_FILES_H_
