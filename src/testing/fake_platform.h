#ifndef VX_TESTING_FAKE_PLATFORM_H_
#define VX_TESTING_FAKE_PLATFORM_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/path_mapping.h"
#include "platform/platform.h"

namespace vx::testing {

/// Files and directories in memory, under host-style absolute paths; DOS
/// paths are mapped onto them exactly as on the host.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  void SetCurrentDirectory(const std::string& host_dir);
  const std::string& CurrentDirectory() const { return cwd_; }
  void MapDrive(char letter, const std::string& host_dir);
  /// The case of names created from now on, as DOSCASE sets it on the host.
  void SetNewNameCase(NewNameCase new_case) { new_case_ = new_case; }

  /// Creates the file (and its parent directories), replacing any old one.
  void AddFile(const std::string& host_path, std::vector<std::uint8_t> bytes);
  void AddFile(const std::string& host_path, const std::string& text);
  void AddDirectory(const std::string& host_path);
  /// A read-only file cannot be written, replaced by kCreate or removed; in
  /// a read-only directory no entry can be added or removed.
  void SetReadOnly(const std::string& host_path, bool read_only);
  void SetHidden(const std::string& host_path, bool hidden);
  /// Entries of an unlistable directory (mode 711) are found only under
  /// their exact names, and the directory cannot be listed.
  void SetUnlistable(const std::string& host_dir, bool unlistable);

  bool HasFile(const std::string& host_path) const;
  std::vector<std::uint8_t> FileBytes(const std::string& host_path) const;
  std::string FileText(const std::string& host_path) const;
  /// Names of the files directly in `host_dir`, in byte order.
  std::vector<std::string> FilesIn(const std::string& host_dir) const;
  /// Names of the files and directories directly in `host_dir`, in byte order.
  std::vector<std::string> EntriesIn(const std::string& host_dir) const;

  /// Moves on the clock that changed files take their times from (it starts
  /// at 0 and moves only so); Version reports it as the time of asking.
  void AdvanceFileClock(std::int64_t ns);
  /// Gives a file new bytes without changing its version, as a quick second
  /// change looks on a host whose file times move in coarse steps.
  void ChangeUnseen(const std::string& host_path, std::vector<std::uint8_t> bytes);

  int Open(const std::string& path, OpenMode mode,
           std::unique_ptr<File>* file) override;
  int Remove(const std::string& path) override;
  int Replace(const std::string& from, const std::string& to) override;
  int CreateUnnamed(const std::string& directory, std::unique_ptr<File>* file) override;
  int RenameNew(const std::string& from, const std::string& to) override;
  int RemoveStaleTemporaries(const std::string& directory, std::int64_t age_seconds,
                             int* removed) override;
  int CreateTemporary(const std::string& directory, std::unique_ptr<File>* file,
                      std::string* path) override;

  /// False plays a file system without links (RenameNew and the LinkAs of
  /// unnamed files answer kNotSupported).
  bool links = true;
  /// False plays one without unnamed files (CreateUnnamed answers kNotSupported).
  bool unnamed_files = true;
  int ListFiles(const std::string& directory, const std::string& suffix,
                std::vector<std::string>* names) override;
  std::uint64_t DirectoryStamp(const std::string& directory) override;
  bool IsDirectory(const std::string& path) override;
  std::string FullPath(const std::string& path) override;

  struct Node {
    std::vector<std::uint8_t> bytes;
    bool read_only = false;
    bool hidden = false;
    std::uint64_t change = 0;     ///< the number of its last change: its version's identity
    std::int64_t changed_ns = 0;  ///< the file clock at its last change
  };
  /// The file clock and the number of changes so far, shared with the open files.
  struct Changes {
    std::int64_t now_ns = 0;
    std::uint64_t count = 0;
    void Stamp(Node& node) {
      node.change = ++count;
      node.changed_ns = now_ns;
    }
  };

 private:
  int Map(const std::string& path, std::string* host);
  int LinkUnnamed(const std::shared_ptr<Node>& node, const std::string& path);
  void Touch(const std::string& host_dir);
  /// A host path as the maps hold it: absolute, folded, no trailing '/'.
  std::string Host(const std::string& host_path) const;
  std::optional<std::vector<std::string>> Entries(const std::string& host_dir) const;
  /// 0 when entries may be added to or taken from `host_dir`, else the DOS error.
  int CheckWritableDirectory(const std::string& host_dir) const;
  std::shared_ptr<Node> FindFile(const std::string& host_path) const;

  std::string cwd_ = "/work";
  std::map<char, std::string> drives_;
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> dirs_;
  std::set<std::string> read_only_dirs_;
  std::set<std::string> unlistable_dirs_;
  std::map<std::string, std::uint64_t> stamps_;
  std::shared_ptr<Changes> changes_ = std::make_shared<Changes>();
  std::uint64_t temp_counter_ = 0;
  NewNameCase new_case_ = NewNameCase::kAsWritten;
};

/// Plays a PC under MS-DOS 5.0 with no multitasker; `handler` may answer
/// any interrupt first (return true when it did).
class FakeMachine : public Machine {
 public:
  std::function<bool(std::uint8_t, Registers&)> handler;
  std::map<std::uint32_t, std::uint8_t> memory;  ///< segment * 16 + offset
  std::vector<std::pair<std::uint8_t, std::uint16_t>> calls;  ///< number, AX on entry

  void Interrupt(std::uint8_t number, Registers& registers) override;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) override;
  void SetByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
};

class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;
  std::string program_path = "/opt/vx/PROGRAM";
  std::vector<std::string> arguments;

  std::optional<std::string> Get(const std::string& name) const override;
  std::string ProgramPath() const override { return program_path; }
  const std::vector<std::string>& Arguments() const override { return arguments; }
};

class FixedClock : public Clock {
 public:
  DateTime now{1995, 3, 5, 9, 7, 3, 0};
  int calls = 0;
  DateTime Now() override {
    ++calls;
    return now;
  }
};

class FakeMemory : public MemoryInfo {
 public:
  std::uint32_t largest = 0x7FFFFFFF;
  std::uint32_t free = 0x7FFFFFFF;
  std::uint32_t LargestFreeBlock() override { return largest; }
  std::uint32_t FreeMemory() override { return free; }
};

class FakeBreaks : public BreakControl {
 public:
  int ignores = 0;
  int restores = 0;
  bool ignoring = false;
  void Ignore() override {
    ++ignores;
    ignoring = true;
  }
  void Restore() override {
    ++restores;
    ignoring = false;
  }
};

/// A whole machine in memory for running a program's driver in-process.
class FakePlatform {
 public:
  FakePlatform();

  MemoryFileSystem files;
  Screen screen;
  FakeMachine machine;
  FakeEnvironment environment;
  FixedClock clock;
  FakeMemory memory;
  FakeBreaks breaks;

  Platform platform();
  /// Runs `driver` and returns its exit code; `Output` then holds what the
  /// plain renderer printed (scrolled-off rows, then the final screen).
  int Run(int (*driver)(Platform&));
  const std::string& Output() const { return output_; }
  /// The final screen rows 1 to the last non-blank one, as the plain renderer
  /// prints them, one string per row.
  std::vector<std::string> ScreenLines() const;

 private:
  std::string output_;
};

}  // namespace vx::testing

#endif  // VX_TESTING_FAKE_PLATFORM_H_
