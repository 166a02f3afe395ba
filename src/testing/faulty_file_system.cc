/*
 * Makes chosen file operations fail on demand and logs them, so that tests can drive error paths.
 * An operation calls Begin, which numbers it, appends a record and looks for a planned fault; then
 * it either fails or goes to the inner file system, and Finish stores the result in that record.
 * Opened files are wrapped in FaultyFile, which reports to the same log through a shared pointer
 * to the owner. The owner clears that pointer when it dies, after which surviving files just
 * forward. Since Finish writes to the newest record, no other operation may be logged between a
 * Begin and its Finish.
 */
#include "testing/faulty_file_system.h"

#include <algorithm>

#include "testing/forwarding_file_system.h"

namespace vx::testing {

// Every call is a point where a fault may be planned, so each is overridden;
// what is not faulted goes on through the forwarding base.
class FaultyFile : public ForwardingFile {
 public:
  FaultyFile(std::unique_ptr<File> inner, std::string path,
             std::shared_ptr<FaultyFileSystem*> owner, std::shared_ptr<int> open_files)
      : ForwardingFile(std::move(inner)),
        path_(std::move(path)),
        owner_(std::move(owner)),
        open_files_(std::move(open_files)) {
    ++*open_files_;
  }
  // A handle dropped without Close still leaves the open count, though no Close record is logged
  // for it. closed_ keeps a file that was closed properly from being counted down twice.
  ~FaultyFile() override {
    if (!closed_) --*open_files_;
  }

  int Read(void* buffer, std::size_t size, std::size_t* got) override {
    *got = 0;
    std::optional<Fault> fault = Begin(FileOp::kRead, size);
    if (!fault) return Finish(inner().Read(buffer, size, got));
    if (fault->partial || fault->passed) {
      // A real error from the inner file wins over the planned code. Otherwise the caller gets the
      // planned code together with the bytes that did pass: partial with size 10 reads 5 and then
      // reports the fault.
      int code = inner().Read(buffer, Passed(*fault, size), got);
      return Finish(code != 0 ? code : fault->code);
    }
    return Finish(fault->code);
  }

  int Write(const void* data, std::size_t size, std::size_t* put) override {
    *put = 0;
    // Set before Begin so that the record of this very write already says writing. It stays set
    // even when the write is made to fail.
    written_ = true;
    std::optional<Fault> fault = Begin(FileOp::kWrite, size);
    if (!fault) return Finish(inner().Write(data, size, put));
    if (fault->partial || fault->passed) {
      int code = inner().Write(data, Passed(*fault, size), put);
      return Finish(code != 0 ? code : fault->code);
    }
    return Finish(fault->code);
  }

  int Seek(std::uint64_t position) override {
    std::optional<Fault> fault = Begin(FileOp::kSeek, 0);
    // With a fault planned the inner file is not touched, so its position stays where it was. The
    // short operations below follow the same pattern.
    return Finish(fault ? fault->code : inner().Seek(position));
  }

  int Tell(std::uint64_t* position) override {
    std::optional<Fault> fault = Begin(FileOp::kTell, 0);
    return Finish(fault ? fault->code : inner().Tell(position));
  }

  int Size(std::uint64_t* size) override {
    std::optional<Fault> fault = Begin(FileOp::kSize, 0);
    if (fault) return Finish(fault->code);
    const int code = inner().Size(size);
    // The addition is made on success alone and goes by the name the file was opened under. Just
    // the reported size grows; reads still end where the real content ends.
    if (code == 0 && *owner_) *size += (*owner_)->SizeAdded(path_);
    return Finish(code);
  }

  int Sync() override {
    std::optional<Fault> fault = Begin(FileOp::kSync, 0);
    return Finish(fault ? fault->code : inner().Sync());
  }

  int Version(FileVersion* version) override {
    std::optional<Fault> fault = Begin(FileOp::kVersion, 0);
    return Finish(fault ? fault->code : inner().Version(version));
  }

  int Lock() override {
    std::optional<Fault> fault = Begin(FileOp::kLock, 0);
    return Finish(fault ? fault->code : inner().Lock());
  }

  int Unlock() override {
    std::optional<Fault> fault = Begin(FileOp::kUnlock, 0);
    return Finish(fault ? fault->code : inner().Unlock());
  }

  int LinkAs(const std::string& path) override {
    // The hook runs before Begin because it may itself use this file system. Operations it logs
    // after Begin would become the newest record and receive this call's result.
    if (*owner_ && (*owner_)->before_create) (*owner_)->before_create(path);
    std::optional<Fault> fault =
        *owner_ ? (*owner_)->Begin(FileOp::kLinkAs, path_, path, 0, written_) : std::nullopt;
    return Finish(fault ? fault->code : inner().LinkAs(path));
  }

  int Close() override {
    std::optional<Fault> fault = Begin(FileOp::kClose, 0);
    // As on the host, a close that reports an error still gives the handle up.
    int code = inner().Close();
    // Guards against a second successful Close lowering the count again. If the inner close fails,
    // the file stays counted until it is destroyed.
    if (code == 0 && !closed_) {
      closed_ = true;
      --*open_files_;
    }
    return Finish(fault ? fault->code : code);
  }

 private:
  static std::size_t Passed(const Fault& fault, std::size_t size) {
    // passed takes precedence over partial and is capped at the request: for size 10, passed 3
    // gives 3 and passed 20 gives 10. Halving rounds down, so a partial transfer of 1 byte moves
    // nothing.
    return fault.passed ? std::min(size, *fault.passed) : size / 2;
  }
  std::optional<Fault> Begin(FileOp op, std::size_t size) {
    // A null owner means the file system is gone; the operation is then neither logged nor
    // faulted.
    if (!*owner_) return std::nullopt;
    return (*owner_)->Begin(op, path_, {}, size, written_);
  }
  int Finish(int result) { return *owner_ ? (*owner_)->Finish(result) : result; }

  std::string path_;
  // Points to the owner's own pointer cell and not to the owner, so its destructor can null the
  // cell for all files at once.
  std::shared_ptr<FaultyFileSystem*> owner_;
  std::shared_ptr<int> open_files_;
  bool closed_ = false;
  bool written_ = false;
};

namespace {

// Folds ASCII letters alone and ignores the locale, so other bytes must match exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return "Open";
    case FileOp::kRemove: return "Remove";
    case FileOp::kReplace: return "Replace";
    case FileOp::kCreateTemporary: return "CreateTemporary";
    case FileOp::kListFiles: return "ListFiles";
    case FileOp::kCreateUnnamed: return "CreateUnnamed";
    case FileOp::kRenameNew: return "RenameNew";
    case FileOp::kRemoveStaleTemporaries: return "RemoveStaleTemporaries";
    case FileOp::kRead: return "Read";
    case FileOp::kWrite: return "Write";
    case FileOp::kSeek: return "Seek";
    case FileOp::kTell: return "Tell";
    case FileOp::kSize: return "Size";
    case FileOp::kSync: return "Sync";
    case FileOp::kClose: return "Close";
    case FileOp::kVersion: return "Version";
    case FileOp::kLock: return "Lock";
    case FileOp::kUnlock: return "Unlock";
    case FileOp::kLinkAs: return "LinkAs";
  }
  return "?";
}

bool MatchesNamePattern(std::string_view name, std::string_view pattern) {
  // Iterative glob with one backtrack point: enough for '*' and '?'.
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // A star first matches nothing; its place is remembered so that it can take in more later. For
    // "A.MSG" against "*.msg", 'A' fails against '.', the star takes the 'A', and the rest matches
    // from '.' on.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest star swallows one more character and matching restarts just
      // behind it. Earlier stars need no second try, because the latest one can absorb whatever
      // they would have.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string LastComponent(const std::string& path) {
  // The colon counts as a separator, so "C:A.MSG" gives "A.MSG". A path that ends in a separator
  // gives an empty name.
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Describe(const FileOpRecord& record) {
  std::string text = "operation " + std::to_string(record.number) + ": " +
                     std::string(FileOpName(record.op)) + " " + record.path;
  if (!record.to.empty()) text += " -> " + record.to;
  text += " (" + std::to_string(record.result) + (record.injected ? ", injected)" : ")");
  return text;
}

FaultyFileSystem::FaultyFileSystem(FileSystem& inner)
    : ForwardingFileSystem(inner), self_(std::make_shared<FaultyFileSystem*>(this)) {}

// Files still held by callers share this cell; once it is null they stop calling into the
// destroyed object.
FaultyFileSystem::~FaultyFileSystem() { *self_ = nullptr; }

void FaultyFileSystem::FailOperation(std::uint64_t number, Fault fault) {
  numbered_.emplace_back(number, fault);
}

void FaultyFileSystem::FailMatching(FileOp op, std::string name_pattern, Fault fault) {
  named_.push_back({op, std::move(name_pattern), fault});
}

// The count starts when the plan is made, so matching operations already in the log do not count
// towards n.
void FaultyFileSystem::FailNth(FileOp op, std::string name_pattern, std::uint64_t n, Fault fault) {
  named_.push_back({op, std::move(name_pattern), fault, n});
}

void FaultyFileSystem::AddToSize(std::string name_pattern, std::uint64_t bytes) {
  size_added_.emplace_back(std::move(name_pattern), bytes);
}

std::uint64_t FaultyFileSystem::SizeAdded(const std::string& path) const {
  std::uint64_t added = 0;
  // Additions add up: a file that matches two patterns reports both extras.
  for (const auto& [pattern, bytes] : size_added_)
    if (MatchesNamePattern(LastComponent(path), pattern)) added += bytes;
  return added;
}

int FaultyFileSystem::Count(FileOp op, std::string_view name_pattern) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const FileOpRecord& r) {
    // Looks at the first path alone, whereas Begin also matches the second. A Replace of A.MSG by
    // B.MSG can be faulted through "B.MSG" but is counted under "A.MSG".
    return r.op == op && MatchesNamePattern(LastComponent(r.path), name_pattern);
  }));
}

// Size additions are dropped too, and the progress of FailNth plans goes with them.
void FaultyFileSystem::ClearFaults() {
  numbered_.clear();
  named_.clear();
  size_added_.clear();
}

// Planned faults survive. Numbers given to FailOperation count from the reset on, while FailNth
// plans keep the matches they have already seen.
void FaultyFileSystem::ResetLog() {
  count_ = 0;
  log_.clear();
}

std::vector<FileOpRecord> FaultyFileSystem::Injected() const {
  std::vector<FileOpRecord> out;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(out),
               [](const FileOpRecord& r) { return r.injected; });
  return out;
}

std::optional<Fault> FaultyFileSystem::Begin(FileOp op, const std::string& path,
                                             const std::string& to, std::size_t size,
                                             bool writing) {
  FileOpRecord record;
  record.number = ++count_;
  record.op = op;
  record.path = path;
  record.to = to;
  record.size = size;
  record.writing = writing;
  std::optional<Fault> fault;
  // When several plans hit the same operation, the last match wins, and named plans override
  // numbered ones. The loops do not stop early, so every FailNth plan on this operation keeps an
  // accurate count.
  for (const auto& [number, f] : numbered_) {
    if (number == record.number) fault = f;
  }
  for (NamedFault& named : named_) {
    if (named.op != op) continue;
    if (MatchesNamePattern(LastComponent(path), named.pattern) ||
        (!to.empty() && MatchesNamePattern(LastComponent(to), named.pattern))) {
      // The count moves on for matches of an n-th plan alone. With nth 2, the first match makes
      // seen 1 and passes, the second makes it 2 and fails, and later ones pass again.
      if (named.nth == 0 || ++named.seen == named.nth) fault = named.fault;
    }
  }
  record.injected = fault.has_value();
  log_.push_back(std::move(record));
  return fault;
}

int FaultyFileSystem::Finish(int result) {
  log_.back().result = result;
  return result;
}

std::unique_ptr<File> FaultyFileSystem::Wrap(std::unique_ptr<File> inner, const std::string& path) {
  return std::make_unique<FaultyFile>(std::move(inner), path, self_, open_files_);
}

int FaultyFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  // Runs ahead of Begin for the same reason as in LinkAs, and lets a test create the file first so
  // that the inner Open meets an existing name.
  if (mode == OpenMode::kCreateNew && before_create) before_create(path);
  if (std::optional<Fault> fault = Begin(FileOp::kOpen, path, {}, 0, mode != OpenMode::kRead)) {
    return Finish(fault->code);
  }
  // A local handle keeps the caller's pointer unchanged unless the open succeeds.
  std::unique_ptr<File> handle;
  int code = inner().Open(path, mode, &handle);
  if (code == 0) *file = Wrap(std::move(handle), path);
  return Finish(code);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (std::optional<Fault> fault = Begin(FileOp::kRemove, path)) return Finish(fault->code);
  return Finish(inner().Remove(path));
}

int FaultyFileSystem::Replace(const std::string& from, const std::string& to) {
  if (std::optional<Fault> fault = Begin(FileOp::kReplace, from, to)) return Finish(fault->code);
  return Finish(inner().Replace(from, to));
}

int FaultyFileSystem::CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                                      std::string* path) {
  // The temporary's name is not known yet, so fault patterns are matched against the last
  // component of the directory.
  if (std::optional<Fault> fault = Begin(FileOp::kCreateTemporary, directory, {}, 0, true)) {
    return Finish(fault->code);
  }
  std::unique_ptr<File> handle;
  int code = inner().CreateTemporary(directory, &handle, path);
  if (code == 0) {
    // Begin's record is still the newest one here, so the name just chosen can be added for the
    // log. The file is wrapped under that name, and later faults can match it.
    log_.back().to = *path;
    *file = Wrap(std::move(handle), *path);
  }
  return Finish(code);
}

int FaultyFileSystem::CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) {
  if (std::optional<Fault> fault = Begin(FileOp::kCreateUnnamed, directory, {}, 0, true)) {
    return Finish(fault->code);
  }
  std::unique_ptr<File> handle;
  int code = inner().CreateUnnamed(directory, &handle);
  // The number rises on success alone. The first such file in C:\FD is logged as C:\FD#1, and its
  // last component, FD#1, is what patterns see.
  if (code == 0) *file = Wrap(std::move(handle), directory + "#" + std::to_string(++unnamed_));
  return Finish(code);
}

int FaultyFileSystem::RenameNew(const std::string& from, const std::string& to) {
  if (before_create) before_create(to);
  if (std::optional<Fault> fault = Begin(FileOp::kRenameNew, from, to)) return Finish(fault->code);
  return Finish(inner().RenameNew(from, to));
}

int FaultyFileSystem::RemoveStaleTemporaries(const std::string& directory,
                                             std::int64_t age_seconds, int* removed) {
  *removed = 0;
  if (std::optional<Fault> fault = Begin(FileOp::kRemoveStaleTemporaries, directory)) {
    return Finish(fault->code);
  }
  return Finish(inner().RemoveStaleTemporaries(directory, age_seconds, removed));
}

int FaultyFileSystem::ListFiles(const std::string& directory, const std::string& suffix,
                                std::vector<std::string>* names) {
  if (std::optional<Fault> fault = Begin(FileOp::kListFiles, directory)) {
    // Names left from an earlier call must not pass for the result of a failed listing.
    names->clear();
    return Finish(fault->code);
  }
  return Finish(inner().ListFiles(directory, suffix, names));
}

int FaultyFileSystem::CreateAside(const std::string& target, std::unique_ptr<File>* file,
                                  std::string* path) {
  // Naming FileSystem skips the forwarding base, so the steps run on this object and their virtual
  // calls reach the overrides above. ReplaceTogether does the same.
  return FileSystem::CreateAside(target, file, path);
}

int FaultyFileSystem::ReplaceTogether(const std::vector<std::pair<std::string, std::string>>& steps,
                                      std::size_t* failed) {
  return FileSystem::ReplaceTogether(steps, failed);
}

void PlanFileFaults(FaultyFileSystem& files, const std::string& name, const FileFaults& faults) {
  // Clears numbered plans and size additions as well, so a test that combines them must add its
  // own after this call.
  files.ClearFaults();
  const std::pair<FileOp, int> plan[] = {{FileOp::kOpen, faults.open},
                                         {FileOp::kSize, faults.size},
                                         {FileOp::kSeek, faults.seek},
                                         {FileOp::kRead, faults.read},
                                         {FileOp::kClose, faults.close}};
  for (const auto& [op, code] : plan)
    if (code != 0) files.FailMatching(op, name, Fault{code});
}

}  // namespace vx::testing
