/*
 * Turns the records of an area file into records of MESSAGES.RA. ConvertAreas starts the new file
 * with blank records, loads the configuration and its area index, then builds one record per index
 * entry. Name, limits, origin, type, address, group settings and overrides are applied in that
 * order, and a later step may replace what an earlier one set. Board areas go to the position of
 * their board number, while JAM areas get a position from 200 on through JamPositions. Counters in
 * the group settings and in JamPositions carry over from area to area, so the order of the index
 * affects where JAM areas land.
 */
#include "remoteaccess/convert_areas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/area_file_image.h"
#include "config/echo_config.h"
#include "remoteaccess/messages_ra.h"

namespace vx {
namespace {

constexpr std::string_view kLoopLabel = "ConvertAreas";
constexpr int kNoAddress = 99;
constexpr int kAddressSlots = 10;
constexpr std::size_t kNameBytes = 40;

// Makes `text` a text field of the area file: its first `count` bytes up to
// the first NUL.
void FieldText(const RecordReader& record, std::size_t offset, std::size_t count,
               std::string* text) {
  const std::size_t n = record.Within(offset, count);
  // Nothing of the field lies within the record, as with the empty reader of an area past the end
  // of the file. The text must be cleared because callers reuse the same string for several
  // fields.
  if (n == 0) {
    text->clear();
    return;
  }
  const char* bytes = reinterpret_cast<const char*>(record.bytes().data() + offset);
  const void* nul = std::memchr(bytes, 0, n);
  // A field without a NUL fills its whole width and is taken as it is; the bytes "AB", NUL, "CD"
  // give "AB".
  text->assign(bytes, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : n);
}

// The record positions from 200 on that areas of this run have written.
class JamPositions {
 public:
  // One flag for each 16-bit position past the boards: 65536 - 200 = 65336 flags. Take extends the
  // vector for a position beyond them.
  JamPositions() : written_(0x10000 - kHudsonBoards, false) {}

  // `wanted` when no area has taken it yet, else the lowest free position.
  std::uint32_t Take(std::uint32_t wanted) {
    if (wanted < kHudsonBoards) return wanted;  // a board's record: the later area wins
    std::uint32_t position = wanted;
    // With 200 and 201 taken, a wish for 200 moves lowest_free_ on to 202, which is then marked
    // and returned. A wish for a free position is granted even if lower ones are free.
    if (Written(position)) {
      while (Written(lowest_free_)) ++lowest_free_;
      position = lowest_free_;
    }
    const std::size_t at = position - kHudsonBoards;
    if (at >= written_.size()) written_.resize(at + 1, false);
    written_[at] = true;
    return position;
  }

 private:
  bool Written(std::uint32_t position) const {
    // Needs a position of 200 or more; Take returns smaller ones before it asks. A position past
    // the end of the vector counts as free, which also ends the search in Take.
    const std::size_t at = position - kHudsonBoards;
    return at < written_.size() && written_[at];
  }

  std::vector<bool> written_;
  // Positions are never given back, so the search can go on from here instead of starting at 200
  // each time.
  std::uint32_t lowest_free_ = kHudsonBoards;  ///< none below it is free
};

void SetFlagSet(RecordWriter& out, std::size_t offset, const std::array<std::uint8_t, 4>& bytes) {
  for (std::size_t k = 0; k < bytes.size(); ++k) out.SetByte(offset + k, bytes[k]);
}

// `config` may still be null, as when memory is short before it is created. It is released here by
// hand, before Halt, and the cursor is made visible again on the status row.
[[noreturn]] void EndConversion(Frame& frame, std::unique_ptr<EchoConfig>& config, int code) {
  config.reset();
  frame.SetCursor(1, frame.status_row);
  frame.ShowCursor();
  Halt(code);
}

// The fields that follow from an area's kind alone; group settings, overrides and the private
// option may still replace them.
struct AreaType {
  std::uint8_t type, kinds, attributes;
};

// Kind 4 and the kinds above 5 have no case and share the default, type 0 with message kinds 2.
// Kind 1, for example, gives type 1, message kinds 1 and attributes 0x44.
AreaType AreaTypeOf(std::uint8_t kind) {
  switch (kind) {
    case 0: return {2, 2, 0x03};
    case 1: return {1, 1, 0x44};
    case 2: return {0, 0, 0x4D};
    case 3: return {0, 4, 0x00};
    case 5: return {0, 1, 0x00};
    default: return {0, 2, 0x00};
  }
}

// Makes `name` the area's name; `description` is room for the work.
void AreaName(const RecordReader& area, const std::string& tag, std::uint32_t tag_crc,
              const ControlSettings& settings, const NameModes& modes, std::string* name,
              std::string* description) {
  // The tag is the fallback: it stays the name when neither mode finds a text.
  name->assign(tag);
  if (modes.description) {
    FieldText(area, area_record::kDescription.offset, kNameBytes, description);
    if (!description->empty()) {
      // The swap leaves the tag in `description`, which is only work space from here on. With the
      // prefixes "A " and "B " in that order, "A B Chat" becomes "Chat"; in the reverse order only
      // "A " would go, leaving "B Chat".
      name->swap(*description);
      // Each prefix works on what the ones before it left.
      for (const std::string& prefix : settings.strip_prefixes)
        if (name->starts_with(prefix))
          *name = TrimBlanks(std::string_view(*name).substr(prefix.size()));
    }
  }
  // Runs last, so a matching entry wins over the area's own description, and its text does not go
  // through the prefix stripping. Without a match the name found so far stays.
  if (modes.external && modes.descriptions) {
    if (const DescriptionEntry* found = modes.descriptions->FindFirstDescription(tag_crc))
      name->assign(found->text().substr(0, kNameBytes));
  }
}

// `own_entry` is false when the default entry stands in for a missing one; the sysop flags then
// keep their blank values.
void ApplyGroup(RecordWriter& out, const GroupSetting& group, const ControlSettings& settings,
                bool own_entry) {
  namespace m = message_area;
  out.Set(m::kGroupNumber, group.group_number);
  out.Set(m::kReadSecurity, group.read_security);
  out.Set(m::kWriteSecurity, group.write_security);
  out.Set(m::kSysopSecurity, group.sysop_security);
  for (int k = 1; k <= 3; ++k)
    out.Set(m::AlternateGroup(k), group.alternate_groups[static_cast<std::size_t>(k - 1)]);
  // A linked board from 1 to 200 replaces the type chosen by AreaTypeOf with 4. With 0 or a number
  // above 200 both fields stay as they are.
  if (group.linked_board >= 1 && group.linked_board <= kHudsonBoards) {
    out.Set(m::kAreaType, std::uint8_t{4});
    out.Set(m::kLinkedBoard, static_cast<std::uint8_t>(group.linked_board));
  }
  if (own_entry) {
    SetFlagSet(out, m::kSysopFlags, settings.sysop_flags);
    SetFlagSet(out, m::kSysopNotFlags, settings.sysop_not_flags);
  }
  if (group.yes_switch == 1) out.Set(m::kAttributes2, std::uint8_t{1});
  // Groups without flags of their own leave the flags of the blank record in place.
  if (group.flags_given) {
    SetFlagSet(out, m::kReadFlags, group.read_flags);
    SetFlagSet(out, m::kReadNotFlags, group.read_not_flags);
    SetFlagSet(out, m::kWriteFlags, group.write_flags);
    SetFlagSet(out, m::kWriteNotFlags, group.write_not_flags);
  }
}

// Runs after ApplyGroup. Group number, alternate groups, read and write security and attributes
// are replaced in any case; message kinds, area type and the second attribute byte change only
// when the override asks for it.
void ApplyOverride(RecordWriter& out, const AreaOverride& area) {
  namespace m = message_area;
  // Positions count from 1, and the length test makes a position beyond a short mask count as off.
  auto on = [&area](std::size_t position) {
    return position <= area.option_mask.size() && area.option_mask[position - 1] == 'X';
  };
  // Starting from zero drops the attributes of the area kind instead of merging with them. The
  // mask "X--X" gives 0x40 | 0x02 = 0x42, and the handling "PICK" makes that 0x4A.
  std::uint8_t attributes = 0;
  if (on(1)) attributes |= 0x40;
  if (on(2)) attributes |= 0x10;
  if (on(3)) attributes |= 0x04;
  if (on(4)) attributes |= 0x02;
  if (on(5)) attributes |= 0x01;
  // The pair has to be tested first, or an area with both marks would end up with kind 1.
  if (on(6) && on(7)) out.Set(m::kMessageKinds, std::uint8_t{0});
  else if (on(6)) out.Set(m::kMessageKinds, std::uint8_t{1});
  else if (on(7)) out.Set(m::kMessageKinds, std::uint8_t{2});
  // Replaces the 4 that a linked board of the group may have set.
  if (on(8)) out.Set(m::kAreaType, std::uint8_t{3});
  out.Set(m::kGroupNumber, area.group_number);
  for (int k = 1; k <= 3; ++k)
    out.Set(m::AlternateGroup(k), area.alternate_groups[static_cast<std::size_t>(k - 1)]);
  if (area.yes_switch == 1) out.Set(m::kAttributes2, std::uint8_t{1});
  if (area.handling == "PICK") attributes |= 0x08;
  if (area.handling == "HANDLE") attributes |= 0x20;
  out.Set(m::kAttributes, attributes);
  out.Set(m::kReadSecurity, area.read_security);
  out.Set(m::kWriteSecurity, area.write_security);
}

// The major number goes in the high byte so that plain comparison follows version order: 2 and 50
// give 2 * 256 + 50 = 562.
std::uint16_t RaVersionWord(const RaSystem& ra) {
  const RecordReader config = ra.Config();
  return static_cast<std::uint16_t>(config.Get(config_ra::kMajorVersion) * 256 +
                                    config.Get(config_ra::kMinorVersion));
}

std::string AddressText(const FidoAddress& a) {
  return Dec(a.zone) + ":" + Dec(a.net) + "/" + Dec(a.node) + "." + Dec(a.point);
}

}  // namespace

void ConvertAreas(Frame& frame, ControlSettings& settings, const RaSystem& ra,
                  const NameModes& modes) {
  namespace m = message_area;
  namespace ar = area_record;
  Platform& platform = frame.platform();

  MessagesRaFile messages(frame, settings.message_path, ra.version1);
  // The first position past the boards. JAM areas whose group has no start board above 200 count
  // up from here.
  std::uint16_t next_jam_record = messages.WriteEmptyMessagesRA(settings);

  // Declared before the memory test because EndConversion takes it even while it is null.
  std::unique_ptr<EchoConfig> config;
  if (platform.memory.LargestFreeBlock() < EchoConfig::kObjectSize) {
    frame.StatusLine("Not enough memory available", colour::kLightRed);
    EndConversion(frame, config, 250);
  }
  config = std::make_unique<EchoConfig>(platform);
  config->ReadSystemFile();
  if (config->error_code > 0) Halt(EndAfterSystemFileError(frame, config));
  frame.StatusLine("Reading " + ToSlashes(ExpandDirectory(platform.files, config->config_dir)) +
                       "SETUP.VX  (v" + Dec(config->MajorVersion()) + "." +
                       Dec2(config->MinorVersion()) + ")",
                   colour::kCyan);

  // The count may be used only after error_code has been tested below.
  const int count = config->LoadAreaIndex(false);
  frame.ReleaseTimeSlice();
  if (config->error_code > 0) {
    frame.StatusLine(config->error_text, colour::kLightRed);
    EndConversion(frame, config, 255);
  }
  std::unique_ptr<File> areas;
  if (platform.files.Open(config->ConfigFile("AREAFILE.VX"), OpenMode::kRead, &areas) != 0) {
    frame.WriteAt(1, frame.status_row, "Unable to find AREAFILE.VX", colour::kLightRed,
                  colour::kBlack);
    EndConversion(frame, config, 250);
  }
  std::uint64_t areas_size = 0;
  CheckWrite(frame, areas->Size(&areas_size), kLoopLabel, messages.name());
  AreaFileImage image;
  // Without areas there is nothing to load; the loop does not run and the file is committed with
  // its blank records alone.
  if (count > 0)
    CheckWrite(frame, image.Load(*areas, areas_size).code, kLoopLabel, messages.name());

  const bool v100 = config->layout_v100;
  const std::size_t record_size = v100 ? ar::kSizeV100 : ar::kSize;
  const RecordReader system = config->System();
  // Holds a record of either layout, so kSizeV100 must not exceed kSize.
  std::array<std::uint8_t, ar::kSize> scratch;
  // The BBS's 2.50 and later take their area numbers from the records.
  const bool numbered = !ra.version1 && RaVersionWord(ra) >= kNumberedAreasVersion;
  JamPositions jam_positions;
  // Reused from area to area.
  std::string tag, name, text, line;
  constexpr std::string_view kWritingArea = "Writing area: ";
  frame.ReleaseTimeSlice();
  for (int i = 1; i <= count; ++i) {
    frame.ReleaseTimeSlice();
    const RecordReader index_entry = config->AreaIndexEntry(i);
    const std::uint32_t offset = index_entry.Get(area_index_entry::kOffset);
    // What lies past the end of the file reads as zeros.
    RecordReader area;
    if (offset < areas_size) {
      const std::span<std::uint8_t> room(scratch.data(), record_size);
      const int code = image.Record(*areas, offset, room, &area).code;
      CheckWrite(frame, code, kLoopLabel, messages.name());
    }

    // A fresh blank record for each area: a field that no step sets keeps its blank value, not
    // that of the area before.
    MessageAreaRecord record = BlankMessageArea();
    RecordWriter out(record.data(), record.size());
    FieldText(area, ar::kTag.offset, kNameBytes, &tag);
    const std::uint32_t tag_crc = index_entry.Get(area_index_entry::kTagCrc);
    AreaName(area, tag, tag_crc, settings, modes, &name, &text);
    out.SetCounted(m::kName, name);

    line.assign(kWritingArea);
    // The line has the same length for each area, whatever the length of its tag.
    line.resize(kWritingArea.size() + ar::kTag.width);
    auto* tag_field = reinterpret_cast<std::uint8_t*>(line.data()) + kWritingArea.size();
    CopyRecordBytes(area, ar::kTag.offset, std::span(tag_field, ar::kTag.width));
    frame.WriteAt(1, frame.status_row, line, colour::kCyan, colour::kBlack);

    out.Set(m::kDaysLimit, area.Get(ar::kAgeLimit));
    out.Set(m::kReceivedDaysLimit, area.Get(ar::kReceivedAgeLimit));
    out.Set(m::kCountLimit, area.Get(ar::kCountLimit));

    const std::uint8_t origin_number = area.Get(ar::kOriginNumber);
    // Number 0 means that the area carries its own origin line; other numbers pick one from the
    // system record.
    if (origin_number == 0)
      FieldText(area, ar::kOrigin.offset, ar::kOriginLength, &text);
    else
      FieldText(system, system_record::OriginLineOffset(origin_number), ar::kOriginLength, &text);
    out.SetCounted(m::kOrigin, text);

    const AreaType type = AreaTypeOf(area.Get(ar::kAreaKind));
    out.Set(m::kAreaType, type.type);
    out.Set(m::kMessageKinds, type.kinds);
    out.Set(m::kAttributes, type.attributes);

    // The area stores its address choice from 0 while Aka counts from 1, so a stored 0 asks for
    // Aka(1).
    const FidoAddress address = system.Address(system_record::Aka(area.Get(ar::kAka) + 1));
    int address_number = RaAddressIndex(ra, address);
    // A missing address does not stop the run. The area is reported here and then left out, since
    // 99 fails the slot test below.
    if (address_number == kNoAddress)
      frame.WriteLine(frame.status_row + 1,
                      "Address: " + AddressText(address) + " not found in CONFIG.RA",
                      colour::kLightRed);
    out.Set(m::kAddressNumber, static_cast<std::uint8_t>(address_number));

    // Only the letters have group entries; any other group byte takes the
    // default entry, as a letter without a GROUP line does.
    const std::uint8_t letter = area.Get(ar::kGroup);
    // Not const, because placing a JAM area advances the start board of the entry. Null means that
    // the default entry is in use.
    GroupSetting* own = nullptr;
    // 'A' is 65 and 65 - 64 = 1, so the letters use entries 1 to 26 and entry 0 is the default.
    if (letter >= 'A' && letter <= 'Z' && settings.groups[letter - 64u].Defined())
      own = &settings.groups[letter - 64u];
    ApplyGroup(out, own ? *own : settings.groups[0], settings, own != nullptr);

    // Takes over the "no address" number so that the slot test below drops the area.
    if (settings.excluded_groups.find(static_cast<char>(letter)) != std::string::npos)
      address_number = kNoAddress;
    frame.ReleaseTimeSlice();

    // Several overrides may match one tag; they are applied in list order, so the last one wins
    // where they set the same field.
    for (const AreaOverride& area_override : settings.overrides)
      if (area_override.tag_crc == tag_crc) ApplyOverride(out, area_override);

    // Comes after the overrides and therefore replaces the message kinds they chose.
    if (area.Get(ar::kOptions) & ar::kOptionPrivate) out.Set(m::kMessageKinds, std::uint8_t{3});

    const std::uint16_t board = area.Get(ar::kBoard);
    std::uint8_t storage = area.Get(ar::kStorageKind);
    // In this layout the storage is derived from the board number. Board 0 also counts as Hudson
    // here, but the range test below keeps it from being written.
    if (v100) storage = board <= kHudsonBoards ? ar::kStorageHudson : 0;

    if (address_number < kAddressSlots) {
      if (storage == ar::kStorageHudson) {
        if (board >= 1 && board <= kHudsonBoards) {
          if (numbered) out.Set(m::kAreaNumber, board);
          // Boards count from 1 and positions from 0, so board 200 goes to position 199.
          messages.WriteRecord(board - 1u, record, kLoopLabel);
        }
      } else if (storage == ar::kStorageJam && !ra.version1) {
        FieldText(area, ar::kPath.offset, ar::kPath.width, &text);
        out.SetCounted(m::kJamPath, text);
        // Added to the attributes that the area kind or an override left; setting the bit alone
        // would wipe them.
        out.Set(m::kAttributes, static_cast<std::uint8_t>(out.Get(m::kAttributes) | m::kAttributeJam));
        std::uint32_t wanted;
        // A start board of 300 asks for position 299 and then becomes 301, so the group's next
        // area asks for 300. The count goes up even if Take moves the area elsewhere.
        if (own && own->jam_start_board > kHudsonBoards) {
          wanted = own->jam_start_board - 1u;
          ++own->jam_start_board;
        } else {
          // If a group's start board has already put an area at 200, the first area from this
          // counter asks for 200 and gets 201; the next asks for 201 and gets 202.
          wanted = next_jam_record++;
        }
        // A start board range that runs into the records taken from the
        // next free one moves the later area instead of losing the earlier.
        const std::uint32_t position = jam_positions.Take(wanted);
        // Area numbers count from 1: position 200 is area 201.
        if (numbered) out.Set(m::kAreaNumber, static_cast<std::uint16_t>(position + 1));
        messages.WriteRecord(position, record, kLoopLabel);
      }
    }
    frame.ReleaseTimeSlice();
  }

  CloseUnchecked(*areas);  // read only: nothing to lose
  messages.Commit(kLoopLabel);
  // The address warning stands on the row after the status row, so the closing line goes one row
  // further down.
  frame.status_row += 2;
  frame.StatusLine(ToSlashes(settings.message_path) + "MESSAGES.RA written.", colour::kCyan);
  config->FreeAreaData();
  config.reset();
}

}  // namespace vx
