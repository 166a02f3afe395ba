#ifndef VX_FRONTDOOR_MAILER_TEST_FIXTURE_H_
#define VX_FRONTDOOR_MAILER_TEST_FIXTURE_H_

// Test support shared by the VX2FD and VX2IM driver tests: a configuration
// installed on a fake machine, a file system with chosen faults, and a
// model of both programs' output written straight from the field tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/crc.h"
#include "common/record.h"
#include "config/area_file_image.h"
#include "frontdoor/folder_record.h"
#include "frontdoor/setup_fd_layout.h"
#include "intermail/fd_sys_layout.h"
#include "intermail/im_folder_record.h"
#include "mailer/folder_commands.h"
#include "testing/area_file_writer.h"
#include "testing/descriptions_writer.h"
#include "testing/fake_platform.h"
#include "testing/mailer_setup_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx::mailer_test {

using testing::AreaFile;
using testing::AreaSpec;
using testing::MailerSetup;
using testing::SetupVx;

enum class Mailer { kFrontDoor, kInterMail };

/// Everything one run reads.
struct MailerCase {
  SetupVx vx;
  AreaFile areas;
  MailerSetup mailer;
  /// Entries of the descriptions file, in file order.
  std::vector<std::pair<std::string, std::string>> descriptions;
  FolderSwitches switches;
};

// ---------------------------------------------------------------------------
// The model. It follows the field tables directly and shares no code with
// the programs apart from the layout offsets.

inline std::string Padded(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

inline std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

inline std::string TagField(const AreaSpec& a) {
  if (a.raw_tag) return std::string(a.raw_tag->begin(), a.raw_tag->end());
  return Padded(a.tag.substr(0, std::min<std::size_t>(a.tag.size(), 51)), 51);
}

/// FOLDER.FD behaviour flags by storage kind row (0, 1, 2, other) and area
/// kind column (0..4, other), as the table gives them.
constexpr std::uint32_t kFrontDoorFlags[4][6] = {
    {0x80000000, 0x08000010, 0x40000000, 0x4000001C, 0x00000010, 0x00000000},
    {0x90000006, 0x18000016, 0x50000006, 0x50000022, 0x10000016, 0x10000006},
    {0x80000000, 0x08000010, 0x40000000, 0x4000001C, 0x00000010, 0x00000000},
    {0x80000006, 0x08000016, 0x40000006, 0x40000022, 0x00000016, 0x00000006},
};
/// IMFOLDER.CFG behaviour flags: storage kind 1, any other.
constexpr std::uint32_t kInterMailFlags[2][6] = {
    {0x90000006, 0x18000016, 0x50000006, 0x50000022, 0x10000016, 0x10000006},
    {0x80000006, 0x08000016, 0x40000006, 0x40000022, 0x00000016, 0x00000006},
};

inline int KindColumn(std::uint8_t kind) { return kind <= 4 ? kind : 5; }

struct Expected {
  std::vector<std::uint8_t> folders;
  std::vector<std::uint8_t> mailer_file;
  std::vector<std::string> shown_tags;  ///< tag fields on the "Writing area" row, in order
  int time_slices = 0;
};

inline Expected Model(const MailerCase& c, Mailer mailer) {
  const bool fd = mailer == Mailer::kFrontDoor;
  const std::uint8_t major = c.vx.revision == SetupVx::Revision::kOldest ? 1 : c.vx.major;
  const bool v100 = major == 1 && c.vx.minor == 0;
  const bool v102 = major == 1 && c.vx.minor == 2;

  std::vector<std::size_t> order(c.areas.areas.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (c.switches.groupsort) {
    auto key = [&c](std::size_t i) {
      return std::string(1, c.areas.areas[i].group) + TagField(c.areas.areas[i]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  }

  std::array<std::string, 20> slots;
  for (std::size_t n = 0; n < 20; ++n) slots[n] = Padded(c.vx.origin_lines[n].substr(0, 60), 61);
  const int entries = fd ? 11 : 21;
  std::vector<FidoAddress> table(static_cast<std::size_t>(entries));
  for (std::size_t i = 0; i < c.mailer.addresses.size() && i < table.size(); ++i)
    table[i] = c.mailer.addresses[i];
  const std::size_t aka_count = c.vx.revision == SetupVx::Revision::kCurrent ? 32 : 11;
  std::uint32_t access = 0;
  for (int n = 0; n < 10; ++n)
    if (!c.mailer.ten_entries[static_cast<std::size_t>(n)].empty()) access |= 1u << n;

  Expected e;
  e.time_slices = fd ? 0 : 1 + static_cast<int>(order.size()) / 10;
  for (std::size_t position : order) {
    const AreaSpec& a = c.areas.areas[position];
    const std::string tag = TagField(a);
    const std::size_t length = fd ? (v100 ? 242 : 244) : c.areas.record_length;
    std::uint8_t storage = length > 242 ? a.storage_kind : 0;
    const std::uint8_t kind = length > 241 ? a.area_kind : 0;
    const bool no_folder = (a.options & 0x0004) != 0;
    if (fd) {
      e.shown_tags.push_back(tag);
      if ((v102 && (storage & 3) == 3) || no_folder) continue;
      ++e.time_slices;
    } else {
      if (no_folder) continue;
      e.shown_tags.push_back(tag);
    }
    if (v100) storage = a.board <= 200 ? 1 : 0;

    std::string title = tag.substr(0, 40);
    if (c.switches.description && !a.description.empty())
      title = Padded(a.description, 61).substr(0, 40);
    if (c.switches.external) {
      const std::string* found = nullptr;
      for (const auto& [d_tag, d_text] : c.descriptions)
        if (Upper(d_tag) == Upper(a.tag)) found = &d_text;
      if (found) title = Padded(found->substr(0, 40), 40);
    }
    title.push_back('\0');

    // A storage kind 3 area gets no folder from VX2FD and touches neither table.
    if (fd && storage == 3) continue;

    std::uint8_t origin = 0;
    if (a.origin_number == 0) {
      // An equal line is shared; else the first empty slot takes it.
      const std::string line = Padded(a.origin.substr(0, 60), 61);
      auto same = std::find(slots.begin(), slots.end(), line);
      auto free = std::find_if(slots.begin(), slots.end(), [](const std::string& s) { return s[0] == '\0'; });
      if (line[0] != '\0' && same != slots.end()) {
        origin = static_cast<std::uint8_t>(same - slots.begin());
      } else if (line[0] != '\0' && free != slots.end()) {
        *free = line;
        origin = static_cast<std::uint8_t>(free - slots.begin());
      }
    } else if (a.origin_number <= 20) {
      origin = static_cast<std::uint8_t>(a.origin_number - 1);
    }

    const std::size_t k = std::size_t{a.aka} + 1;
    const FidoAddress address = k <= aka_count && k <= c.vx.akas.size() ? c.vx.akas[k - 1] : FidoAddress{};
    std::uint8_t aka = 0;
    auto same = std::find(table.begin(), table.end(), address);
    if (same != table.end()) {
      aka = static_cast<std::uint8_t>(same - table.begin());
    } else {
      auto free = std::find_if(table.begin(), table.end(), [](const FidoAddress& t) { return t.zone == 0; });
      if (free != table.end()) {
        *free = address;
        aka = static_cast<std::uint8_t>(free - table.begin());
      }
    }

    const std::string path = Padded(a.path, 51);
    if (fd) {
      const int row = storage == 0 ? 0 : storage == 1 ? 1 : storage == 2 ? 2 : 3;
      namespace fr = folder_record;
      std::vector<std::uint8_t> r(fr::kSize, 0);
      RecordWriter w(r);
      w.SetRaw(0, path.substr(0, 51));
      w.SetRaw(fr::kTitle.offset, title);
      w.Set(fr::kOriginIndex, origin);
      w.Set(fr::kBehaviour, kFrontDoorFlags[row][KindColumn(kind)]);
      w.Set(fr::kFixed, 0xFFFFFFFFu);
      w.Set(fr::kAccessMask, 0x3FFu);
      w.Set(fr::kAka, aka);
      w.Set(fr::kBoard, a.board);
      e.folders.insert(e.folders.end(), r.begin(), r.end());
    } else {
      namespace im = im_folder_record;
      std::vector<std::uint8_t> r(im::kSize, 0);
      RecordWriter w(r);
      w.SetRaw(0, path.substr(0, 50));
      w.Set(im::kFileType, static_cast<std::uint8_t>(storage == 1 ? 1 : storage == 3 ? 4 : 0));
      w.SetRaw(im::kAreaTag.offset, tag.substr(0, 39));
      w.Set(im::kOriginIndex, origin);
      w.SetRaw(im::kTitle.offset, title);
      w.Set(im::kAka, aka);
      w.Set(im::kBoard, a.board);
      if (c.areas.link_slots > 0 && !a.links.empty()) w.SetAddress(im::kAddress, a.links[0]);
      w.Set(im::kBehaviour, kInterMailFlags[storage == 1 ? 0 : 1][KindColumn(kind)]);
      w.Set(im::kFixed, 0xFFFFFFFFu);
      w.Set(im::kAccessMask, access);
      e.folders.insert(e.folders.end(), r.begin(), r.end());
    }
  }

  e.mailer_file = c.mailer.Bytes();
  RecordWriter w(e.mailer_file);
  for (std::size_t n = 0; n < 20; ++n) w.SetRaw(6560 + 61 * n, slots[n]);
  const std::size_t table_at = fd ? 9976 : 13829;
  for (std::size_t i = 0; i < table.size(); ++i) w.SetAddress({table_at + 8 * i}, table[i]);
  w.Set(Field<std::uint32_t>{7}, Crc32(e.mailer_file.data() + 11, 14695 - 11));
  w.Set(Field<std::uint32_t>{14695}, Crc32(e.mailer_file.data(), 14695));
  return e;
}

// ---------------------------------------------------------------------------
// Generated configurations.

/// A random configuration; `version` is major * 100 + minor.
inline MailerCase GenerateCase(std::mt19937& rng, Mailer mailer, int version) {
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  MailerCase c;
  c.mailer.kind = mailer == Mailer::kFrontDoor ? MailerSetup::Kind::kSetupFd : MailerSetup::Kind::kFdSys;
  c.vx.major = static_cast<std::uint8_t>(version / 100);
  c.vx.minor = static_cast<std::uint8_t>(version % 100);
  const std::vector<FidoAddress> pool = {{2, 280, 1, 0}, {2, 280, 1, 5}, {1, 100, 2, 0},
                                         {39, 40, 50, 0}, {2, 2, 2, 2}, {-1, 7, 8, 9}};
  for (int k = 0; k < 32; ++k) c.vx.akas.push_back(pool[static_cast<std::size_t>(pick(0, 5))]);
  const int origin_fill = pick(0, 2);  // empty, mixed, full
  for (int n = 0; n < 20; ++n)
    if (origin_fill == 2 || (origin_fill == 1 && pick(0, 1) == 1))
      c.vx.origin_lines[static_cast<std::size_t>(n)] = "System origin " + std::to_string(n + 1);

  c.mailer.system_path = "C:\\MAILER\\";
  c.mailer.tail = {1, 2, 3, 4, 5};
  const int entries = mailer == Mailer::kFrontDoor ? 11 : 21;
  const int address_fill = pick(0, 2);  // empty, some, full of strangers
  for (int i = 0; i < entries; ++i) {
    if (address_fill == 2) c.mailer.addresses.push_back({3, static_cast<std::int16_t>(i + 1), 1, 0});
    else if (address_fill == 1 && i < 4) c.mailer.addresses.push_back(pool[static_cast<std::size_t>(i)]);
  }
  for (int n = 0; n < 10; ++n)
    if (pick(0, 1) == 1) c.mailer.ten_entries[static_cast<std::size_t>(n)] = "Entry " + std::to_string(n);

  const bool v100 = version == 100;
  c.areas.record_length = v100 ? 242 : 244;
  c.areas.link_slots = static_cast<std::uint16_t>(pick(0, 3));
  const int count = pick(0, 30);
  // Repeated lines, and one that SETUP.VX may hold too.
  const std::vector<std::string> own_origins = {"", "", "Own origin A", "Own origin B", "System origin 2"};
  for (int i = 0; i < count; ++i) {
    AreaSpec a;
    a.tag = "AREA" + std::to_string(i) + std::string(static_cast<std::size_t>(pick(0, 45)), 'X');
    if (pick(0, 3) == 0) a.tag = Upper(a.tag).substr(0, 4) + "lower" + std::to_string(i);
    a.group = static_cast<char>('A' + pick(0, 3));
    if (pick(0, 1) == 1) a.description = "Description of area " + std::to_string(i);
    a.path = "C:\\MSG\\AREA" + std::to_string(i) + "\\" + std::string(static_cast<std::size_t>(pick(0, 40)), 'P');
    a.origin = own_origins[static_cast<std::size_t>(pick(0, 4))];
    a.board = static_cast<std::uint16_t>(pick(0, 400));
    a.options = pick(0, 5) == 0 ? 0x0004 : static_cast<std::uint16_t>(pick(0, 3) * 0x0101);
    a.origin_number = static_cast<std::uint8_t>(pick(0, 2) == 0 ? pick(1, 22) : 0);
    a.aka = static_cast<std::uint8_t>(pick(0, 33));
    a.area_kind = static_cast<std::uint8_t>(pick(0, 6));
    a.storage_kind = static_cast<std::uint8_t>(pick(0, 7));
    for (int k = pick(0, 2); k > 0; --k)
      a.links.push_back({2, static_cast<std::int16_t>(pick(1, 999)), static_cast<std::int16_t>(pick(1, 99)), 0});
    c.areas.areas.push_back(a);
    if (pick(0, 2) == 0)
      c.descriptions.emplace_back(pick(0, 1) ? Upper(a.tag) : a.tag,
                                  "External title " + std::to_string(i) + std::string(static_cast<std::size_t>(pick(0, 30)), 'e'));
  }
  return c;
}

// ---------------------------------------------------------------------------
// File system faults.

/// The fake's files with chosen operations failing on files by name (upper
/// case, without directory; "*TEMP*" stands for temporary files), and a log
/// of what was done to them.
class FaultyFiles : public FileSystem {
 public:
  struct Faults {
    int open = 0, read = 0, write = 0, seek = 0, sync = 0, close = 0, replace = 0, temporary = 0;
  };
  explicit FaultyFiles(FileSystem& inner) : inner_(inner) {}

  std::map<std::string, Faults> faults;
  std::vector<std::string> log;

  static std::string NameOf(const std::string& path) {
    std::string name = Upper(path.substr(path.find_last_of("\\/:") + 1));
    return name.rfind(".VX-", 0) == 0 ? "*TEMP*" : name;
  }
  Faults For(const std::string& path) {
    auto it = faults.find(NameOf(path));
    return it == faults.end() ? Faults{} : it->second;
  }

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    const std::string name = NameOf(path);
    log.push_back("open " + name + (mode == OpenMode::kRead ? "" : " writable"));
    if (int e = For(path).open) return e;
    std::unique_ptr<File> inner;
    if (int e = inner_.Open(path, mode, &inner); e != 0) return e;
    *file = std::make_unique<FaultyFile>(std::move(inner), For(path), name, log);
    return 0;
  }
  int Remove(const std::string& p) override {
    log.push_back("remove " + NameOf(p));
    return inner_.Remove(p);
  }
  int Replace(const std::string& f, const std::string& t) override {
    log.push_back("replace " + NameOf(f) + " " + NameOf(t));
    if (int e = For(t).replace) return e;
    return inner_.Replace(f, t);
  }
  int CreateTemporary(const std::string& d, std::unique_ptr<File>* f, std::string* p) override {
    log.push_back("temporary " + d);
    if (int e = faults["*TEMP*"].temporary) return e;
    std::unique_ptr<File> inner;
    if (int e = inner_.CreateTemporary(d, &inner, p); e != 0) return e;
    *f = std::make_unique<FaultyFile>(std::move(inner), faults["*TEMP*"], "*TEMP*", log);
    return 0;
  }
  int ListFiles(const std::string& d, const std::string& s, std::vector<std::string>* n) override {
    return inner_.ListFiles(d, s, n);
  }
  std::uint64_t DirectoryStamp(const std::string& d) override { return inner_.DirectoryStamp(d); }
  bool IsDirectory(const std::string& p) override { return inner_.IsDirectory(p); }
  std::string FullPath(const std::string& p) override { return inner_.FullPath(p); }

 private:
  class FaultyFile : public File {
   public:
    FaultyFile(std::unique_ptr<File> inner, Faults faults, std::string name, std::vector<std::string>& log)
        : inner_(std::move(inner)), f_(faults), name_(std::move(name)), log_(log) {}
    int Read(void* b, std::size_t n, std::size_t* got) override {
      *got = 0;
      return f_.read ? f_.read : inner_->Read(b, n, got);
    }
    int Write(const void* d, std::size_t n, std::size_t* put) override {
      log_.push_back("write " + name_);
      *put = 0;
      return f_.write ? f_.write : inner_->Write(d, n, put);
    }
    int Seek(std::uint64_t p) override { return f_.seek ? f_.seek : inner_->Seek(p); }
    int Tell(std::uint64_t* p) override { return inner_->Tell(p); }
    int Size(std::uint64_t* s) override { return inner_->Size(s); }
    int Sync() override {
      log_.push_back("sync " + name_);
      return f_.sync ? f_.sync : inner_->Sync();
    }
    int Close() override {
      const int e = inner_->Close();
      return f_.close ? f_.close : e;
    }

   private:
    std::unique_ptr<File> inner_;
    Faults f_;
    std::string name_;
    std::vector<std::string>& log_;
  };

  FileSystem& inner_;
};

/// The fake's files, counting the reads and seeks of AREAFILE.VX. With
/// `too_large` the file tells a size too large to be taken in whole, so
/// that the programs read it record by record.
class AreaFileWatch : public FileSystem {
 public:
  AreaFileWatch(FileSystem& inner, bool too_large) : inner_(inner), too_large_(too_large) {}

  int area_file_reads = 0, area_file_seeks = 0;

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    std::unique_ptr<File> inner;
    if (int e = inner_.Open(path, mode, &inner); e != 0) return e;
    if (FaultyFiles::NameOf(path) == "AREAFILE.VX")
      *file = std::make_unique<WatchedFile>(std::move(inner), *this);
    else
      *file = std::move(inner);
    return 0;
  }
  int Remove(const std::string& p) override { return inner_.Remove(p); }
  int Replace(const std::string& f, const std::string& t) override { return inner_.Replace(f, t); }
  int CreateTemporary(const std::string& d, std::unique_ptr<File>* f, std::string* p) override {
    return inner_.CreateTemporary(d, f, p);
  }
  int ListFiles(const std::string& d, const std::string& s, std::vector<std::string>* n) override {
    return inner_.ListFiles(d, s, n);
  }
  std::uint64_t DirectoryStamp(const std::string& d) override { return inner_.DirectoryStamp(d); }
  bool IsDirectory(const std::string& p) override { return inner_.IsDirectory(p); }
  std::string FullPath(const std::string& p) override { return inner_.FullPath(p); }

 private:
  class WatchedFile : public File {
   public:
    WatchedFile(std::unique_ptr<File> inner, AreaFileWatch& owner)
        : inner_(std::move(inner)), owner_(owner) {}
    int Read(void* b, std::size_t n, std::size_t* got) override {
      ++owner_.area_file_reads;
      return inner_->Read(b, n, got);
    }
    int Write(const void* d, std::size_t n, std::size_t* put) override {
      return inner_->Write(d, n, put);
    }
    int Seek(std::uint64_t p) override {
      ++owner_.area_file_seeks;
      return inner_->Seek(p);
    }
    int Tell(std::uint64_t* p) override { return inner_->Tell(p); }
    int Size(std::uint64_t* s) override {
      const int e = inner_->Size(s);
      if (e == 0 && owner_.too_large_) *s += AreaFileImage::kMaxBytes;
      return e;
    }
    int Sync() override { return inner_->Sync(); }
    int Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<File> inner_;
    AreaFileWatch& owner_;
  };

  FileSystem& inner_;
  bool too_large_;
};

// ---------------------------------------------------------------------------
// The run fixture.

/// A configuration on drive C: (host /c): SETUP.VX and the area file in
/// C:\VX, the mailer's file in C:\MAILER, the program in /opt/vx.
class MailerRun {
 public:
  static constexpr const char* kMailerDir = "/c/MAILER";

  explicit MailerRun(Mailer mailer, MailerCase start = {}) : mailer_(mailer), c(std::move(start)) {
    c.mailer.kind = mailer == Mailer::kFrontDoor ? MailerSetup::Kind::kSetupFd : MailerSetup::Kind::kFdSys;
    p.files.MapDrive('C', "/c");
    p.files.AddDirectory("/c/MAILER");
    p.environment.variables["VX"] = "C:\\VX";
    p.environment.variables[Fd() ? "FD" : "IM"] = "C:\\MAILER";
    p.environment.program_path = Fd() ? "/opt/vx/VX2FD" : "/opt/vx/VX2IM";
  }

  bool Fd() const { return mailer_ == Mailer::kFrontDoor; }
  std::string MailerFile() const { return std::string(kMailerDir) + (Fd() ? "/SETUP.FD" : "/FD.SYS"); }
  std::string FolderFile() const { return std::string(kMailerDir) + (Fd() ? "/FOLDER.FD" : "/IMFOLDER.CFG"); }
  static std::vector<std::uint8_t> OldFolders() { return {'o', 'l', 'd'}; }

  /// Writes the case's files; the descriptions go into `descriptions_name`
  /// unless it is empty.
  void Install(const std::string& descriptions_name = "VX2IM.DES") {
    p.files.AddFile("/c/VX/SETUP.VX", c.vx.Bytes());
    c.areas.AddTo(p.files, "/c/VX");
    p.files.AddFile(MailerFile(), c.mailer.Bytes());
    p.files.AddFile(FolderFile(), OldFolders());
    if (!descriptions_name.empty()) {
      testing::DescriptionsFile file;
      for (const auto& [tag, text] : c.descriptions) file.Entry(tag, text);
      p.files.AddFile("/opt/vx/" + descriptions_name, file.Bytes());
    }
  }

  void SetArguments(const FolderSwitches& s) {
    p.environment.arguments.clear();
    if (s.description) p.environment.arguments.push_back("D");
    if (s.external) p.environment.arguments.push_back("e");
    if (s.groupsort) p.environment.arguments.push_back("GROUPSORT");
  }

  int Run(int (*driver)(Platform&)) { return p.Run(driver); }
  int RunOver(FileSystem& files, int (*driver)(Platform&)) {
    Platform real = p.platform();
    Platform faulty{files, real.screen, real.machine, real.environment, real.clock, real.memory, real.breaks};
    return driver(faulty);
  }

  /// Screen row (1-based) as plain text.
  std::string Row(int row) const { return p.screen.RowText(row - 1); }
  int Colour(int row) const { return (p.screen.At(0, row - 1) >> 8) & 0x0F; }
  int CursorRow() const { return p.screen.CursorRow() + 1; }
  int TimeSlices() const {
    return static_cast<int>(std::count_if(p.machine.calls.begin(), p.machine.calls.end(),
                                          [](const auto& call) { return call.first == 0x28; }));
  }
  /// Files in a host directory that a run left under a temporary name.
  std::vector<std::string> Leftovers(const std::string& dir = kMailerDir) const {
    std::vector<std::string> names;
    for (const std::string& name : p.files.FilesIn(dir))
      if (name.rfind(".vx-", 0) == 0) names.push_back(name);
    return names;
  }

  /// The folder file and the mailer file as the case had them.
  void ExpectFilesUnchanged() const {
    EXPECT_EQ(p.files.FileBytes(FolderFile()), OldFolders());
    EXPECT_EQ(p.files.FileBytes(MailerFile()), c.mailer.Bytes());
    EXPECT_TRUE(Leftovers().empty());
  }

  /// Both checksums of the mailer file recomputed from its bytes.
  void ExpectSealed() const {
    const std::vector<std::uint8_t> bytes = p.files.FileBytes(MailerFile());
    ASSERT_GE(bytes.size(), 14699u);
    const RecordReader r(bytes);
    EXPECT_EQ(r.Get(Field<std::uint32_t>{7}), Crc32(bytes.data() + 11, 14684));
    EXPECT_EQ(r.Get(Field<std::uint32_t>{14695}), Crc32(bytes.data(), 14695));
  }

  Mailer mailer_;
  MailerCase c;
  testing::FakePlatform p;
};

/// A small case to start from: version 1.10, the mailer's system path set.
inline MailerCase BasicCase() {
  MailerCase c;
  c.vx.major = 1;
  c.vx.minor = 10;
  c.vx.akas = {{2, 280, 1, 0}, {2, 280, 1, 5}};
  c.mailer.system_path = "C:\\MAILER\\";
  return c;
}

/// Runs `driver` on generated configurations (damaged area files among
/// them) twice, with AREAFILE.VX taken in whole and read record by record,
/// and expects the same files, screen and exit code.
inline void ExpectTheSameRunsReadingRecordByRecord(Mailer mailer, int (*driver)(Platform&)) {
  std::mt19937 rng(2026);
  for (int version : {100, 101, 102, 110, 200}) {
    for (int s = 0; s < 8; ++s) {
      MailerCase c = GenerateCase(rng, mailer, version);
      c.switches = {(s & 1) != 0, (s & 2) != 0, (s & 4) != 0};
      if (s % 3 == 1) c.areas.cut_at = c.areas.Bytes().size() * static_cast<std::size_t>(s) / 8;
      if (s == 5) c.areas.stated_record_length = 7;
      SCOPED_TRACE("version " + std::to_string(version) + " switches " + std::to_string(s) +
                   " areas " + std::to_string(c.areas.areas.size()));
      MailerRun whole(mailer, c), by_record(mailer, c);
      AreaFileWatch taken_in(whole.p.files, false), read_by_record(by_record.p.files, true);
      for (MailerRun* run : {&whole, &by_record}) {
        run->Install();
        run->SetArguments(c.switches);
      }
      const int code = whole.RunOver(taken_in, driver);
      EXPECT_EQ(by_record.RunOver(read_by_record, driver), code);
      EXPECT_EQ(by_record.p.files.FileBytes(by_record.FolderFile()),
                whole.p.files.FileBytes(whole.FolderFile()));
      EXPECT_EQ(by_record.p.files.FileBytes(by_record.MailerFile()),
                whole.p.files.FileBytes(whole.MailerFile()));
      EXPECT_EQ(by_record.p.ScreenLines(), whole.p.ScreenLines());
      // One read of the whole file against one for each record.
      EXPECT_LE(taken_in.area_file_reads, 1);
      EXPECT_GE(read_by_record.area_file_seeks, static_cast<int>(c.areas.areas.size()));
    }
  }
}

/// A whole run of `driver` over a fake that logs every file operation: no
/// file is written in place, both new files are synced before the first
/// goes in, and the two go in one right after the other, system file first.
inline void ExpectBothFilesGoInTogether(Mailer mailer, int (*driver)(Platform&)) {
  MailerCase c = BasicCase();
  testing::AreaSpec area;
  area.tag = "AREA";
  c.areas.areas = {area};
  MailerRun run(mailer, c);
  run.Install();
  FaultyFiles files(run.p.files);
  ASSERT_EQ(run.RunOver(files, driver), 0);
  const bool fd = mailer == Mailer::kFrontDoor;
  const std::string system = fd ? "SETUP.FD" : "FD.SYS";
  const std::string folders = fd ? "FOLDER.FD" : "IMFOLDER.CFG";
  const std::vector<std::string>& log = files.log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "write " + system), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "write " + folders), 0);
  const auto system_replaced = std::find(log.begin(), log.end(), "replace *TEMP* " + system);
  ASSERT_NE(system_replaced, log.end());
  EXPECT_EQ(std::count(log.begin(), system_replaced, "sync *TEMP*"), 2);
  EXPECT_EQ(*(system_replaced - 1), "sync *TEMP*");
  ASSERT_NE(system_replaced + 1, log.end());
  EXPECT_EQ(*(system_replaced + 1), "replace *TEMP* " + folders);
  run.ExpectSealed();
  EXPECT_NE(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
}

}  // namespace vx::mailer_test

#endif  // VX_FRONTDOOR_MAILER_TEST_FIXTURE_H_
