/*
 * Supplies pass-through implementations of an open file and of a file system, from which test
 * wrappers derive. Return codes come back unchanged, and output pointers are handed down so that
 * the wrapped object fills them itself. Neither class keeps any state besides the object it wraps:
 * the file wrapper owns its target, the file system wrapper only refers to one.
 */
#ifndef VX_TESTING_FORWARDING_FILE_SYSTEM_H_
#define VX_TESTING_FORWARDING_FILE_SYSTEM_H_

// For tests: the base of every file-system decorator. Each call goes on to
// the wrapped object, so a decorator overrides only what it changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace vx::testing {

/// An open file that passes every call on to `inner()`.
class ForwardingFile : public File {
 public:
  // Takes ownership. `inner` must not be null, since each call dereferences it without a check.
  explicit ForwardingFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}

  int Read(void* buffer, std::size_t size, std::size_t* got) override {
    return inner_->Read(buffer, size, got);
  }
  int Write(const void* data, std::size_t size, std::size_t* put) override {
    return inner_->Write(data, size, put);
  }
  int Seek(std::uint64_t position) override { return inner_->Seek(position); }
  int Tell(std::uint64_t* position) override { return inner_->Tell(position); }
  int Size(std::uint64_t* size) override { return inner_->Size(size); }
  int Sync() override { return inner_->Sync(); }
  // Closes the wrapped file but keeps the object, which is freed when this wrapper is destroyed.
  // Destruction does not call Close from here.
  int Close() override { return inner_->Close(); }
  int Version(FileVersion* version) override { return inner_->Version(version); }
  int Lock() override { return inner_->Lock(); }
  int Unlock() override { return inner_->Unlock(); }
  int LinkAs(const std::string& path) override { return inner_->LinkAs(path); }

 protected:
  // Lets a derived class call the wrapped file directly, for instance to do the real work after
  // its own bookkeeping.
  File& inner() { return *inner_; }

 private:
  std::unique_ptr<File> inner_;
};

/// A file system that passes every call on to `inner()`. CreateAside and
/// ReplaceTogether go on whole too; a decorator that watches
/// CreateTemporary or Replace routes them through itself with
/// FileSystem::CreateAside / FileSystem::ReplaceTogether.
class ForwardingFileSystem : public FileSystem {
 public:
  // Keeps a reference and no ownership, so the wrapped file system must outlive this one.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // The file handed back is the wrapped system's own, not a ForwardingFile. A decorator that wants
  // to see reads and writes has to wrap `*file` here, and likewise in the other calls that return
  // a file.
  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    return inner_.Open(path, mode, file);
  }
  int Remove(const std::string& path) override { return inner_.Remove(path); }
  int Replace(const std::string& from, const std::string& to) override {
    return inner_.Replace(from, to);
  }
  int CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) override {
    return inner_.CreateUnnamed(directory, file);
  }
  int RenameNew(const std::string& from, const std::string& to) override {
    return inner_.RenameNew(from, to);
  }
  int RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                             int* removed) override {
    return inner_.RemoveStaleTemporaries(directory, age_seconds, removed);
  }
  int CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                      std::string* path) override {
    return inner_.CreateTemporary(directory, file, path);
  }
  int CreateAside(const std::string& target, std::unique_ptr<File>* file,
                  std::string* path) override {
    return inner_.CreateAside(target, file, path);
  }
  int ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                      std::size_t* failed) override {
    return inner_.ReplaceTogether(steps, failed);
  }
  int ListFiles(const std::string& directory, const std::string& suffix,
                std::vector<std::string>* names) override {
    return inner_.ListFiles(directory, suffix, names);
  }
  std::uint64_t DirectoryStamp(const std::string& directory) override {
    return inner_.DirectoryStamp(directory);
  }
  bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
  std::string FullPath(const std::string& path) override { return inner_.FullPath(path); }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  // A reference member cannot be rebound, so objects of this class can't be assigned to one
  // another.
  FileSystem& inner_;
};

}  // namespace vx::testing

#endif  // VX_TESTING_FORWARDING_FILE_SYSTEM_H_
