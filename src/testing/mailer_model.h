/*
 * Describes the input of one run and computes from it the folder file, the changed mailer file and
 * the progress figures that the programs should produce. The model walks through the areas in
 * output order and turns each into one folder record or skips it. Along the way it fills free
 * origin lines and address entries, so an area's indexes depend on the areas before it. Only after
 * the last area are both tables written into the mailer file and its checksums renewed.
 */
#ifndef VX_TESTING_MAILER_MODEL_H_
#define VX_TESTING_MAILER_MODEL_H_

// For the VX2FD and VX2IM tests: what one run reads, and a model of both
// programs' output written straight from the field tables.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/crc.h"
#include "common/record.h"
#include "formats/fd_sys.h"
#include "formats/folder_fd.h"
#include "formats/imfolder_cfg.h"
#include "formats/mailer_system.h"
#include "formats/setup_fd.h"
#include "mailer/folder_commands.h"
#include "testing/area_file_writer.h"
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

// Changes ASCII letters only, whatever the locale; bytes above 127 stay as they are.
inline std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// A raw tag is used byte for byte, including anything behind a zero. Otherwise the tag is cut or
// zero-filled to 51 bytes.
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

// Kinds above 4 share the last column, so no kind byte can index outside the flag tables.
inline int KindColumn(std::uint8_t kind) { return kind <= 4 ? kind : 5; }

struct Expected {
  std::vector<std::uint8_t> folders;
  std::vector<std::uint8_t> mailer_file;
  std::vector<std::string> shown_tags;  ///< tag fields on the "Writing area" row, in order
  int time_slices = 0;
};

inline Expected Model(const MailerCase& c, Mailer mailer) {
  const bool fd = mailer == Mailer::kFrontDoor;
  // The oldest setup revision counts as major version 1 whatever `major` holds.
  const std::uint8_t major = c.vx.revision == SetupVx::Revision::kOldest ? 1 : c.vx.major;
  const bool v100 = major == 1 && c.vx.minor == 0;
  const bool v102 = major == 1 && c.vx.minor == 2;

  // Sorts positions and not the areas themselves, because the case is const.
  std::vector<std::size_t> order(c.areas.areas.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (c.switches.groupsort) {
    auto key = [&c](std::size_t i) {
      // The group letter comes first, so tags decide only within a group. Equal keys stay in file
      // order thanks to the stable sort.
      return std::string(1, c.areas.areas[i].group) + TagField(c.areas.areas[i]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  }

  std::array<std::string, 20> slots;
  // At most 60 characters are kept, so the last of the 61 bytes is zero and slots can be compared
  // as whole strings.
  for (std::size_t n = 0; n < 20; ++n) slots[n] = Padded(c.vx.origin_lines[n].substr(0, 60), 61);
  const int entries = fd ? 11 : 21;
  std::vector<FidoAddress> table(static_cast<std::size_t>(entries));
  for (std::size_t i = 0; i < c.mailer.addresses.size() && i < table.size(); ++i)
    table[i] = c.mailer.addresses[i];
  const std::size_t aka_count = c.vx.revision == SetupVx::Revision::kCurrent ? 32 : 11;
  // Bit n is set when entry n is not empty: entries 0 and 3 give 0x9. Only the InterMail records
  // use it.
  std::uint32_t access = 0;
  for (int n = 0; n < 10; ++n)
    if (!c.mailer.ten_entries[static_cast<std::size_t>(n)].empty()) access |= 1u << n;

  Expected e;
  // InterMail's count depends on the number of areas alone, skipped ones included: 25 areas give 1
  // + 2 = 3. For FrontDoor it starts at 0 and grows by one for each area that passes the first
  // check below.
  e.time_slices = fd ? 0 : 1 + static_cast<int>(order.size()) / 10;
  for (std::size_t position : order) {
    const AreaSpec& a = c.areas.areas[position];
    const std::string tag = TagField(a);
    // FrontDoor goes by the version and ignores the record length stored in the area file;
    // InterMail uses that length.
    const std::size_t length = fd ? (v100 ? 242 : 244) : c.areas.record_length;
    // The storage kind is the byte at offset 242 and the area kind the one before it, so a
    // 242-byte record has a kind but storage 0.
    std::uint8_t storage = length > 242 ? a.storage_kind : 0;
    const std::uint8_t kind = length > 241 ? a.area_kind : 0;
    const bool no_folder = (a.options & 0x0004) != 0;
    if (fd) {
      e.shown_tags.push_back(tag);
      // The tag has been shown already when FrontDoor skips an area, whereas InterMail skips
      // before showing it. The mask makes version 1.02 drop storage kinds 3 and 7.
      if ((v102 && (storage & 3) == 3) || no_folder) continue;
      ++e.time_slices;
    } else {
      if (no_folder) continue;
      e.shown_tags.push_back(tag);
    }
    // Version 1.00 derives the storage from the board: 0 to 200 count as kind 1, 201 and up as 0.
    if (v100) storage = a.board <= 200 ? 1 : 0;

    // Later sources override earlier ones: the tag, then the area's own description, then the
    // descriptions file. Each is limited to 40 bytes.
    std::string title = tag.substr(0, 40);
    if (c.switches.description && !a.description.empty())
      title = Padded(a.description, 61).substr(0, 40);
    if (c.switches.external) {
      // The search does not stop at a hit, so the last matching entry wins. It compares the full
      // tag, not the one cut to 51 bytes.
      const std::string* found = nullptr;
      for (const auto& [d_tag, d_text] : c.descriptions)
        if (Upper(d_tag) == Upper(a.tag)) found = &d_text;
      if (found) title = Padded(found->substr(0, 40), 40);
    }
    title.push_back('\0');

    // A storage kind 3 area gets no folder from VX2FD and touches neither table.
    if (fd && storage == 3) continue;

    // Also the result for an empty line, for a new line when all slots are taken, and for a number
    // above 20.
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

    // `aka` counts from 0 and `k` from 1. With 32 addresses, 31 picks the last one and 32 yields
    // the all-zero address.
    const std::size_t k = std::size_t{a.aka} + 1;
    const FidoAddress address = k <= aka_count && k <= c.vx.akas.size() ? c.vx.akas[k - 1] : FidoAddress{};
    std::uint8_t aka = 0;
    // Unused entries are all zero, so a zero address matches the first of them and leaves the
    // table unchanged.
    auto same = std::find(table.begin(), table.end(), address);
    if (same != table.end()) {
      aka = static_cast<std::uint8_t>(same - table.begin());
    } else {
      // Zone 0 marks an entry as free. If none is left, the index stays 0.
      auto free = std::find_if(table.begin(), table.end(), [](const FidoAddress& t) { return t.zone == 0; });
      if (free != table.end()) {
        *free = address;
        aka = static_cast<std::uint8_t>(free - table.begin());
      }
    }

    const std::string path = Padded(a.path, 51);
    if (fd) {
      // Row 3 is reached by kinds of 4 and up, since kind 3 was skipped above.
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
      // One byte shorter than in the FrontDoor record, which takes 51.
      w.SetRaw(0, path.substr(0, 50));
      w.Set(im::kFileType, static_cast<std::uint8_t>(storage == 1 ? 1 : storage == 3 ? 4 : 0));
      w.SetRaw(im::kAreaTag.offset, tag.substr(0, 39));
      w.Set(im::kOriginIndex, origin);
      w.SetRaw(im::kTitle.offset, title);
      w.Set(im::kAka, aka);
      w.Set(im::kBoard, a.board);
      // The first link is written only if the area file has room for links at all; otherwise the
      // field stays zero.
      if (c.areas.link_slots > 0 && !a.links.empty()) w.SetAddress(im::kAddress, a.links[0]);
      w.Set(im::kBehaviour, kInterMailFlags[storage == 1 ? 0 : 1][KindColumn(kind)]);
      w.Set(im::kFixed, 0xFFFFFFFFu);
      w.Set(im::kAccessMask, access);
      e.folders.insert(e.folders.end(), r.begin(), r.end());
    }
  }

  // Starts from the mailer's own bytes, so whatever is not overwritten below, including the tail,
  // must come out unchanged.
  e.mailer_file = c.mailer.Bytes();
  RecordWriter w(e.mailer_file);
  for (std::size_t n = 0; n < 20; ++n) w.SetRaw(6560 + 61 * n, slots[n]);
  const std::size_t table_at = fd ? 9976 : 13829;
  for (std::size_t i = 0; i < table.size(); ++i) w.SetAddress({table_at + 8 * i}, table[i]);
  // The header checksum lies at offset 7, before its own range, which begins at 11. It must be
  // stored first, because the trailer checksum covers everything up to 14695, the header one
  // included.
  w.Set(Field<std::uint32_t>{7}, Crc32(e.mailer_file.data() + 11, 14695 - 11));
  w.Set(Field<std::uint32_t>{14695}, Crc32(e.mailer_file.data(), 14695));
  return e;
}

}  // namespace vx::mailer_test

#endif  // VX_TESTING_MAILER_MODEL_H_
