/*
 * Plays a DOS machine in memory, so that a driver can run inside a test. The file system keeps its
 * files in a map from absolute host path to a shared node; calls that take DOS paths turn them
 * into such keys through Map, check directories and flags, and answer 0 or a DOS error code. Open
 * files share their node and the change counter with the file system, so a write shows at once to
 * other handles. Directory stamps move when entries come or go. FakePlatform::Run puts the parts
 * together and collects what the screen prints.
 */
#include "testing/fake_platform.h"

#include <algorithm>
#include <functional>

#include "platform/dos5_machine.h"
#include "platform/path_mapping.h"
#include "platform/plain_renderer.h"

namespace vx::testing {
namespace {

// "/work/a" gives "/work"; both "/work" and "/" give "/", so the root is its own parent.
std::string ParentOf(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host.substr(0, slash);
}

std::string ChildPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// An open handle on a node. It shares ownership, so the bytes stay usable after the name is
// removed or given to another node. Once closed, every file operation answers kFileNotOpen, a
// second Close included.
class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node,
             std::shared_ptr<MemoryFileSystem::Changes> changes, bool writable)
      : node_(std::move(node)), changes_(std::move(changes)), writable_(writable) {}

  int Read(void* buffer, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (!open_) return dos_error::kFileNotOpen;
    const std::vector<std::uint8_t>& bytes = node_->bytes;
    // At or past the end, a read succeeds with 0 bytes. Returning here also keeps the subtraction
    // below from wrapping.
    if (position_ >= bytes.size()) return 0;
    std::size_t n = std::min<std::uint64_t>(size, bytes.size() - position_);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position_), n,
                static_cast<std::uint8_t*>(buffer));
    position_ += n;
    *got = n;
    return 0;
  }

  int Write(const void* data, std::size_t size, std::size_t* put) override {
    *put = 0;
    if (!open_) return dos_error::kFileNotOpen;
    if (!writable_) return dos_error::kAccessDenied;
    std::vector<std::uint8_t>& bytes = node_->bytes;
    // Writing past the end fills the gap with zeros: 2 bytes at position 5 of a 3-byte file make
    // it 7 long, with bytes 3 and 4 zero.
    if (bytes.size() < position_ + size) bytes.resize(position_ + size);
    std::copy_n(static_cast<const std::uint8_t*>(data), size,
                bytes.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += size;
    *put = size;
    if (size > 0) changes_->Stamp(*node_);
    return 0;
  }

  int Seek(std::uint64_t position) override {
    if (!open_) return dos_error::kFileNotOpen;
    // As on the host, a position far past any plausible file is refused.
    if (position > (std::uint64_t{1} << 40)) return dos_error::kSeek;
    // May lie past the end; seeking alone does not grow the file.
    position_ = position;
    return 0;
  }

  int Tell(std::uint64_t* position) override {
    if (!open_) return dos_error::kFileNotOpen;
    *position = position_;
    return 0;
  }

  int Size(std::uint64_t* size) override {
    if (!open_) return dos_error::kFileNotOpen;
    *size = node_->bytes.size();
    return 0;
  }

  int Sync() override { return open_ ? 0 : dos_error::kFileNotOpen; }

  int Close() override {
    if (!open_) return dos_error::kFileNotOpen;
    open_ = false;
    return 0;
  }

  int Version(FileVersion* version) override {
    if (!open_) return dos_error::kFileNotOpen;
    *version = {node_->change, node_->changed_ns, changes_->now_ns};
    return 0;
  }

  // One program at a time works on these files.
  int Lock() override { return open_ ? 0 : dos_error::kFileNotOpen; }
  int Unlock() override { return open_ ? 0 : dos_error::kFileNotOpen; }

  int LinkAs(const std::string& path) override {
    if (!open_) return dos_error::kFileNotOpen;
    // Files opened by name have no link function and answer kNotSupported; CreateUnnamed sets one.
    return link_ ? link_(path) : dos_error::kNotSupported;
  }
  void SetLink(std::function<int(const std::string&)> link) { link_ = std::move(link); }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
  std::shared_ptr<MemoryFileSystem::Changes> changes_;
  bool writable_;
  bool open_ = true;
  std::uint64_t position_ = 0;
  std::function<int(const std::string&)> link_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
  // Must come first: AddDirectory climbs through the parents until it meets a known directory, and
  // the root is its own parent, so without this entry the climb would not end.
  dirs_.insert("/");
  AddDirectory(cwd_);
}

std::string MemoryFileSystem::Host(const std::string& host_path) const {
  std::string host = ExpandPath(host_path, cwd_);
  // "/work/" and "/work" must give the same key, while the root keeps its only slash.
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

void MemoryFileSystem::SetCurrentDirectory(const std::string& host_dir) {
  // A relative path is resolved against the old directory before cwd_ is replaced.
  cwd_ = Host(host_dir);
  AddDirectory(cwd_);
}

void MemoryFileSystem::MapDrive(char letter, const std::string& host_dir) {
  // Drives are kept under upper-case letters, so 'c' and 'C' set the same entry. The directory is
  // stored as given and is not created here.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - ('a' - 'A'));
  drives_[letter] = host_dir;
}

void MemoryFileSystem::AddDirectory(const std::string& host_path) {
  std::string host = Host(host_path);
  if (dirs_.count(host)) return;
  // Parents go in first: "/a/b/c" adds "/a", then "/a/b", then itself, and each new entry moves
  // its parent's stamp.
  AddDirectory(ParentOf(host));
  dirs_.insert(host);
  Touch(ParentOf(host));
}

void MemoryFileSystem::AddFile(const std::string& host_path, std::vector<std::uint8_t> bytes) {
  std::string host = Host(host_path);
  AddDirectory(ParentOf(host));
  // A fresh node, even when the name exists: handles open on the old file keep the old bytes, and
  // the read-only and hidden flags start out false.
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  changes_->Stamp(*node);
  // Replacing a file leaves the set of names as it was, so the stamp moves for a new name alone.
  if (!files_.count(host)) Touch(ParentOf(host));
  files_[host] = std::move(node);
}

void MemoryFileSystem::AddFile(const std::string& host_path, const std::string& text) {
  AddFile(host_path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void MemoryFileSystem::AdvanceFileClock(std::int64_t ns) { changes_->now_ns += ns; }

void MemoryFileSystem::ChangeUnseen(const std::string& host_path, std::vector<std::uint8_t> bytes) {
  // No Stamp here, so change and changed_ns keep their old values. A missing file is not created.
  if (auto node = FindFile(Host(host_path))) node->bytes = std::move(bytes);
}

void MemoryFileSystem::SetReadOnly(const std::string& host_path, bool read_only) {
  std::string host = Host(host_path);
  // A path that names no file is taken as a directory, whether or not one exists, so a file must
  // be added before it can be marked.
  if (auto node = FindFile(host)) {
    node->read_only = read_only;
  } else if (read_only) {
    read_only_dirs_.insert(host);
  } else {
    read_only_dirs_.erase(host);
  }
}

void MemoryFileSystem::SetHidden(const std::string& host_path, bool hidden) {
  if (auto node = FindFile(Host(host_path))) node->hidden = hidden;
}

void MemoryFileSystem::SetUnlistable(const std::string& host_dir, bool unlistable) {
  if (unlistable) {
    unlistable_dirs_.insert(Host(host_dir));
  } else {
    unlistable_dirs_.erase(Host(host_dir));
  }
}

bool MemoryFileSystem::HasFile(const std::string& host_path) const {
  return FindFile(Host(host_path)) != nullptr;
}

std::vector<std::uint8_t> MemoryFileSystem::FileBytes(const std::string& host_path) const {
  auto node = FindFile(Host(host_path));
  // A missing file looks like an empty one here; HasFile tells them apart.
  return node ? node->bytes : std::vector<std::uint8_t>();
}

std::string MemoryFileSystem::FileText(const std::string& host_path) const {
  std::vector<std::uint8_t> bytes = FileBytes(host_path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> MemoryFileSystem::FilesIn(const std::string& host_dir) const {
  std::string dir = Host(host_dir);
  std::string prefix = dir == "/" ? "/" : dir + "/";
  std::vector<std::string> names;
  // Keys are sorted, so all paths under the prefix stand together. The closing slash keeps
  // "/work2/a" out of "/work", and the test below drops deeper paths such as "/work/sub/a".
  for (auto it = files_.lower_bound(prefix);
       it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string rest = it->first.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return names;
}

std::vector<std::string> MemoryFileSystem::EntriesIn(const std::string& host_dir) const {
  // Entries gives files first and directories after them, so the joined list needs sorting. A
  // missing directory gives an empty list.
  std::vector<std::string> names = Entries(Host(host_dir)).value_or(std::vector<std::string>());
  std::sort(names.begin(), names.end());
  return names;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::FindFile(const std::string& host) const {
  auto it = files_.find(host);
  return it == files_.end() ? nullptr : it->second;
}

std::optional<std::vector<std::string>> MemoryFileSystem::Entries(
    const std::string& host_dir) const {
  // No value means the directory does not exist; an empty list means it holds nothing.
  if (!dirs_.count(host_dir)) return std::nullopt;
  std::vector<std::string> names = FilesIn(host_dir);
  std::string prefix = host_dir == "/" ? "/" : host_dir + "/";
  for (auto it = dirs_.lower_bound(prefix);
       it != dirs_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string rest = it->substr(prefix.size());
    // For the root the prefix "/" matches the root's own entry, which leaves an empty name to
    // skip.
    if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return names;
}

// Lends MapToHost this object's drives, listings and existence check, so the path rules are those
// of the shared function. An unlistable directory gives no listing, but the existence check
// ignores that mark, which lets an exact name still be found.
int MemoryFileSystem::Map(const std::string& path, std::string* host) {
  auto drives = [this](char letter) -> std::optional<std::string> {
    auto it = drives_.find(letter);
    if (it == drives_.end()) return std::nullopt;
    return it->second;
  };
  auto lister = [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
    if (unlistable_dirs_.count(dir)) return std::nullopt;
    return Entries(dir);
  };
  auto exists = [this](const std::string& host_path) {
    return files_.count(host_path) > 0 || dirs_.count(host_path) > 0;
  };
  return MapToHost(path, cwd_, drives, lister, exists, host, new_case_);
}

// A directory not yet counted starts from 0, so its first change makes it 1.
void MemoryFileSystem::Touch(const std::string& host_dir) { ++stamps_[host_dir]; }

int MemoryFileSystem::CheckWritableDirectory(const std::string& host_dir) const {
  // A missing directory is reported as such even if its path is marked read-only.
  if (!dirs_.count(host_dir)) return dos_error::kPathNotFound;
  return read_only_dirs_.count(host_dir) ? dos_error::kAccessDenied : 0;
}

// Sets the file pointer only on success. The order of checks decides the code: a directory under
// that name gives kAccessDenied, then a missing parent kPathNotFound, and only then does the mode
// matter.
int MemoryFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  std::string host;
  if (int code = Map(path, &host)) return code;
  if (dirs_.count(host)) return dos_error::kAccessDenied;
  std::string parent = ParentOf(host);
  if (!dirs_.count(parent)) return dos_error::kPathNotFound;
  std::shared_ptr<Node> node = FindFile(host);
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadWrite:
      if (!node) return dos_error::kFileNotFound;
      if (mode == OpenMode::kReadWrite && node->read_only) return dos_error::kAccessDenied;
      break;
    case OpenMode::kCreate:
    case OpenMode::kCreateNew:
      if (node && mode == OpenMode::kCreateNew) return dos_error::kFileExists;
      if (node) {
        if (node->read_only) return dos_error::kAccessDenied;
        // Emptied in place, so other open handles see the change and the hidden flag stays. No
        // entry is added, so the directory may be read-only and its stamp does not move.
        node->bytes.clear();
        changes_->Stamp(*node);
        break;
      }
      if (int code = CheckWritableDirectory(parent)) return code;
      node = std::make_shared<Node>();
      changes_->Stamp(*node);
      files_[host] = node;
      Touch(parent);
      break;
  }
  *file = std::make_unique<MemoryFile>(node, changes_, mode != OpenMode::kRead);
  return 0;
}

int MemoryFileSystem::Remove(const std::string& path) {
  std::string host;
  if (int code = Map(path, &host)) return code;
  if (dirs_.count(host)) return dos_error::kAccessDenied;
  std::string parent = ParentOf(host);
  if (!dirs_.count(parent)) return dos_error::kPathNotFound;
  std::shared_ptr<Node> node = FindFile(host);
  if (!node) return dos_error::kFileNotFound;
  if (node->read_only) return dos_error::kAccessDenied;
  if (int code = CheckWritableDirectory(parent)) return code;
  // Drops just the name; handles that are still open keep the node alive.
  files_.erase(host);
  Touch(parent);
  return 0;
}

// All checks come before the first change, so a failure leaves both names as they were. A
// read-only flag on either file does not stop the move; a read-only directory does.
int MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  std::string host_from, host_to;
  if (int code = Map(from, &host_from)) return code;
  if (int code = Map(to, &host_to)) return code;
  if (dirs_.count(host_from) || dirs_.count(host_to)) return dos_error::kAccessDenied;
  std::string parent_from = ParentOf(host_from), parent_to = ParentOf(host_to);
  if (!dirs_.count(parent_from) || !dirs_.count(parent_to)) return dos_error::kPathNotFound;
  std::shared_ptr<Node> node = FindFile(host_from);
  if (!node) return dos_error::kFileNotFound;
  if (int code = CheckWritableDirectory(parent_from)) return code;
  if (int code = CheckWritableDirectory(parent_to)) return code;
  // Moving a file onto itself succeeds without a new version or directory stamp.
  if (host_from == host_to) return 0;
  if (std::shared_ptr<Node> old = FindFile(host_to)) {
    // The moved file takes over the flags of the file it replaces; with no old file it keeps its
    // own.
    node->read_only = old->read_only;
    node->hidden = old->hidden;
  }
  files_.erase(host_from);
  files_[host_to] = node;
  // The move counts as a change, so the file's version differs afterwards even though its bytes
  // are the same.
  changes_->Stamp(*node);
  Touch(parent_from);
  // A move within one directory counts once.
  if (parent_to != parent_from) Touch(parent_to);
  return 0;
}

int MemoryFileSystem::CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) {
  if (!unnamed_files) return dos_error::kNotSupported;
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (int code = CheckWritableDirectory(host)) return code;
  // The node is not entered in files_, so no listing shows it, and it goes away with its last
  // owner unless it is linked.
  auto node = std::make_shared<Node>();
  changes_->Stamp(*node);
  auto unnamed = std::make_unique<MemoryFile>(node, changes_, true);
  // The function keeps a plain pointer to this file system, which must therefore outlive the
  // handle.
  unnamed->SetLink([this, node](const std::string& path) { return LinkUnnamed(node, path); });
  *file = std::move(unnamed);
  return 0;
}

int MemoryFileSystem::LinkUnnamed(const std::shared_ptr<Node>& node, const std::string& path) {
  if (!links) return dos_error::kNotSupported;
  std::string host;
  if (int code = Map(path, &host)) return code;
  const std::string parent = ParentOf(host);
  // An existing name is refused, not replaced. This comes before the directory check, which also
  // catches a missing parent.
  if (dirs_.count(host) || FindFile(host)) return dos_error::kFileExists;
  if (int code = CheckWritableDirectory(parent)) return code;
  // The node itself gets the name, so bytes written later through the handle show up in the named
  // file. Its version is not stamped by linking.
  files_[host] = node;
  Touch(parent);
  return 0;
}

int MemoryFileSystem::RenameNew(const std::string& from, const std::string& to) {
  if (!links) return dos_error::kNotSupported;
  std::string host_from, host_to;
  if (int code = Map(from, &host_from)) return code;
  if (int code = Map(to, &host_to)) return code;
  // Replace would overwrite the target, so it has to be ruled out first. An existing file renamed
  // to its own name is refused here too.
  if (dirs_.count(host_to) || FindFile(host_to)) return dos_error::kFileExists;
  return Replace(from, to);
}

int MemoryFileSystem::RemoveStaleTemporaries(const std::string& directory,
                                             std::int64_t age_seconds, int* removed) {
  *removed = 0;
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (!dirs_.count(host)) return dos_error::kPathNotFound;
  // FilesIn returns a separate list of names, so erasing from files_ inside the loop is allowed.
  for (const std::string& name : FilesIn(host)) {
    // Matches the names CreateTemporary makes, such as ".vx-1.tmp". Eight characters are the
    // prefix and suffix with nothing between.
    if (name.rfind(".vx-", 0) != 0 || name.size() < 8 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::shared_ptr<Node> node = files_.at(ChildPath(host, name));
    // The age is turned into nanoseconds: 60 seconds are 60000000000, and a file exactly that old
    // is removed.
    if (changes_->now_ns - node->changed_ns < age_seconds * 1000000000) continue;
    // Files that cannot be removed are passed over and not counted; the call still succeeds.
    if (node->read_only || CheckWritableDirectory(host) != 0) continue;
    files_.erase(ChildPath(host, name));
    Touch(host);
    ++*removed;
  }
  return 0;
}

int MemoryFileSystem::CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                                      std::string* path) {
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (int code = CheckWritableDirectory(host)) return code;
  std::string name;
  // The counter is not reset, so a name is not handed out again after its file is gone; names
  // taken by other means are skipped.
  do {
    name = ".vx-" + std::to_string(++temp_counter_) + ".tmp";
  } while (files_.count(ChildPath(host, name)) || dirs_.count(ChildPath(host, name)));
  auto node = std::make_shared<Node>();
  changes_->Stamp(*node);
  files_[ChildPath(host, name)] = node;
  Touch(host);
  *file = std::make_unique<MemoryFile>(node, changes_, true);
  // The path goes back in the caller's own form, not as a host path: "C:\TEMP" gives
  // "C:\TEMP\.vx-1.tmp", and an empty directory gives the bare name.
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') {
    *path = directory + name;
  } else {
    *path = directory + "\\" + name;
  }
  return 0;
}

int MemoryFileSystem::ListFiles(const std::string& directory, const std::string& suffix,
                                std::vector<std::string>* names) {
  names->clear();
  std::string host;
  if (int code = Map(directory, &host)) return code;
  if (!dirs_.count(host)) return dos_error::kPathNotFound;
  if (unlistable_dirs_.count(host)) return dos_error::kAccessDenied;
  for (const std::string& name : FilesIn(host)) {
    // Names with a leading dot count as hidden, which keeps the temporaries out of listings.
    if (name[0] == '.' || files_.at(ChildPath(host, name))->hidden) continue;
    if (EndsWithIgnoringCase(name, suffix)) names->push_back(name);
  }
  return 0;
}

std::uint64_t MemoryFileSystem::DirectoryStamp(const std::string& directory) {
  std::string host;
  if (Map(directory, &host) != 0 || !dirs_.count(host)) return 0;
  auto it = stamps_.find(host);
  // 0 is kept for a missing directory, so an existing one without changes answers 1. Writing to a
  // file does not move the stamp.
  return (it == stamps_.end() ? 0 : it->second) + 1;
}

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  std::string host;
  return Map(path, &host) == 0 && dirs_.count(host) > 0;
}

std::string MemoryFileSystem::FullPath(const std::string& path) { return ExpandPath(path, cwd_); }

void FakeMachine::Interrupt(std::uint8_t number, Registers& registers) {
  // Logged before anyone answers, so AX is the value on entry and calls taken by the handler are
  // listed too.
  calls.emplace_back(number, registers.ax);
  if (handler && handler(number, registers)) return;
  AnswerAsDos5(number, registers);
}

std::uint8_t FakeMachine::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  // Pairs that meet at one address share a byte: 0x1234:0x0010 and 0x1235:0x0000 are both 0x12350.
  // A byte set in the map wins over the DOS 5 default.
  std::uint32_t address = static_cast<std::uint32_t>(segment) * 16 + offset;
  auto it = memory.find(address);
  return it == memory.end() ? Dos5MemoryByte(address) : it->second;
}

void FakeMachine::SetByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  memory[static_cast<std::uint32_t>(segment) * 16 + offset] = value;
}

std::optional<std::string> FakeEnvironment::Get(const std::string& name) const {
  auto it = variables.find(name);
  if (it == variables.end()) return std::nullopt;
  return it->second;
}

// The screen has no renderer until Run lends it one.
FakePlatform::FakePlatform() : screen(nullptr) {}

Platform FakePlatform::platform() {
  return Platform{files, screen, machine, environment, clock, memory, breaks};
}

int FakePlatform::Run(int (*driver)(Platform&)) {
  // Only the output starts afresh; files, screen and the other parts carry over from an earlier
  // run.
  output_.clear();
  PlainRenderer renderer([this](std::string_view text) { output_ += text; });
  screen.SetRenderer(&renderer);
  int code;
  try {
    Platform p = platform();
    code = driver(p);
  } catch (...) {
    // The renderer lives on this stack frame, so the screen must let go of it on this way out as
    // well.
    screen.SetRenderer(nullptr);
    throw;
  }
  // Must come before the renderer is detached, or the final screen would not reach output_.
  screen.Finish();
  screen.SetRenderer(nullptr);
  return code;
}

std::vector<std::string> FakePlatform::ScreenLines() const {
  std::vector<std::string> lines;
  for (int row = 0; row <= screen.LastUsedRow(); ++row) lines.push_back(screen.RowText(row));
  return lines;
}

}  // namespace vx::testing
