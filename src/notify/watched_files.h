/*
 * Wraps a file system for tests, with Open as the place where most of the interference happens.
 * Open runs the before_create hook, forwards the call, and on success may put a FaultyFile around
 * the result. From then on that file's reads and writes answer with the chosen codes, while its
 * other calls reach the real file. Files from CreateTemporary go through neither the hook nor the
 * wrapper.
 */
#ifndef VX_NOTIFY_WATCHED_FILES_H_
#define VX_NOTIFY_WATCHED_FILES_H_

// For tests: a file system that passes everything on to another one, counts
// directory searches, lets a test act just before a file is created (as
// another program might) and makes chosen files fail.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx::testing {

class WatchedFiles : public FileSystem {
 public:
  // The inner file system is held by reference and must outlive this object.
  explicit WatchedFiles(FileSystem& inner) : inner_(inner) {}

  int listings = 0;
  std::function<void(const std::string& path)> before_create;
  /// Files whose path ends with `failing_suffix` answer reads and writes
  /// with these codes (0 = no failure).
  std::string failing_suffix;
  int read_error = 0, write_error = 0;

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    // Runs before the inner open, so a file the hook puts at this path is already there when
    // kCreateNew is tried. Other modes do not trigger it.
    if (mode == OpenMode::kCreateNew && before_create) before_create(path);
    int code = inner_.Open(path, mode, file);
    // An empty suffix would match every path, so it is ruled out first. The length test keeps the
    // subtraction from wrapping: for "/m/12.MSG" and ".MSG" the comparison starts at 9 - 4 = 5.
    const bool failing =
        !failing_suffix.empty() && path.size() >= failing_suffix.size() &&
        path.compare(path.size() - failing_suffix.size(), std::string::npos, failing_suffix) == 0;
    // The open itself still succeeds. The codes are copied into the wrapper here, so changing them
    // later affects only files opened afterwards.
    if (code == 0 && failing)
      *file = std::make_unique<FaultyFile>(std::move(*file), read_error, write_error);
    return code;
  }
  int Remove(const std::string& path) override { return inner_.Remove(path); }
  int Replace(const std::string& from, const std::string& to) override {
    return inner_.Replace(from, to);
  }
  int CreateTemporary(const std::string& d, std::unique_ptr<File>* f, std::string* p) override {
    return inner_.CreateTemporary(d, f, p);
  }
  int ListFiles(const std::string& d, const std::string& s, std::vector<std::string>* n) override {
    ++listings;
    return inner_.ListFiles(d, s, n);
  }
  std::uint64_t DirectoryStamp(const std::string& d) override { return inner_.DirectoryStamp(d); }
  bool IsDirectory(const std::string& p) override { return inner_.IsDirectory(p); }
  std::string FullPath(const std::string& p) override { return inner_.FullPath(p); }

 private:
  // Owns the real file and stands in for it; a code of 0 lets that operation through.
  class FaultyFile : public File {
   public:
    FaultyFile(std::unique_ptr<File> inner, int read_error, int write_error)
        : inner_(std::move(inner)), read_error_(read_error), write_error_(write_error) {}
    int Read(void* b, std::size_t n, std::size_t* got) override {
      *got = 0;
      // The count is already zero at this point, so a failing read reports no bytes along with its
      // code.
      return read_error_ ? read_error_ : inner_->Read(b, n, got);
    }
    int Write(const void* d, std::size_t n, std::size_t* put) override {
      *put = 0;
      return write_error_ ? write_error_ : inner_->Write(d, n, put);
    }
    int Seek(std::uint64_t p) override { return inner_->Seek(p); }
    int Tell(std::uint64_t* p) override { return inner_->Tell(p); }
    int Size(std::uint64_t* s) override { return inner_->Size(s); }
    int Sync() override { return inner_->Sync(); }
    int Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<File> inner_;
    int read_error_, write_error_;
  };

  FileSystem& inner_;
};

}  // namespace vx::testing

#endif  // VX_NOTIFY_WATCHED_FILES_H_
