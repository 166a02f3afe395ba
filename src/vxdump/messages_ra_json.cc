/*
 * Turns a MESSAGES.RA file into one JSON object. JsonMessagesRa picks the layout, walks the
 * records and gives those that are not blank to Version1 or Version2, then merges the result with
 * the record's place in the file. Both build their fields with the same helpers, so keys they
 * share have the same form in either layout. The walk, the record length and the field offsets
 * have to follow the same layout choice, or fields would be read from the wrong bytes.
 */
#include <optional>

#include "formats/messages_ra.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace ma = message_area;
namespace ma1 = message_area_v1;

namespace {

/// Flag sets A..D, a byte each, bit b = flag b + 1: ["A1", "C8"].
Json Flags(const RecordReader& record, std::size_t offset) {
  // Started as an array so that no flags give [] and not null. A first byte of 0x05 gives "A1" and
  // "A3"; sets come in order, low bit first.
  Json out = Json::array();
  for (std::size_t set = 0; set < ma::kFlagSetBytes; ++set) {
    const std::uint8_t bits = record.Byte(offset + set);
    for (int b = 0; b < 8; ++b)
      if (bits & (1 << b))
        out.push_back(std::string{static_cast<char>('A' + set), static_cast<char>('1' + b)});
  }
  return out;
}

Json Security(const RecordReader& r, Field<std::uint16_t> level, std::size_t flags,
              std::optional<std::size_t> not_flags) {
  Json out{{"level", r.Get(level)}, {"flags", Flags(r, flags)}};
  // null says that the layout has no not-flags; [] says that it has them and none is set.
  out["not_flags"] = not_flags ? Flags(r, *not_flags) : Json(nullptr);
  return out;
}

Json Attributes(std::uint8_t value) {
  return JsonBits(value, 2, bit_names::kMessageAreaAttributes);
}

Json Version2(const RecordReader& r) {
  return Json{
      {"name", JsonText(r.Counted(ma::kName))},
      {"area_number", r.Get(ma::kAreaNumber)},
      {"area_type", r.Get(ma::kAreaType)},
      {"message_kinds", r.Get(ma::kMessageKinds)},
      {"attributes", Attributes(r.Get(ma::kAttributes))},
      {"days_limit", r.Get(ma::kDaysLimit)},
      {"received_days_limit", r.Get(ma::kReceivedDaysLimit)},
      {"count_limit", r.Get(ma::kCountLimit)},
      {"read_security", Security(r, ma::kReadSecurity, ma::kReadFlags, ma::kReadNotFlags)},
      {"write_security", Security(r, ma::kWriteSecurity, ma::kWriteFlags, ma::kWriteNotFlags)},
      {"sysop_security", Security(r, ma::kSysopSecurity, ma::kSysopFlags, ma::kSysopNotFlags)},
      {"origin", JsonText(r.Counted(ma::kOrigin))},
      {"address_number", r.Get(ma::kAddressNumber)},
      {"jam_path", JsonText(r.Counted(ma::kJamPath))},
      {"group", r.Get(ma::kGroupNumber)},
      {"alternate_groups", Json::array({r.Get(ma::AlternateGroup(1)), r.Get(ma::AlternateGroup(2)),
                                        r.Get(ma::AlternateGroup(3))})},
      {"attributes2", r.Get(ma::kAttributes2)},
      {"linked_board", r.Get(ma::kLinkedBoard)},
  };
}

// Keys that only Version2 gives, such as jam_path and group, are absent here rather than null,
// while not_flags is present as null.
Json Version1(const RecordReader& r) {
  return Json{
      {"name", JsonText(r.Counted(ma1::kName))},
      {"area_type", r.Get(ma1::kAreaType)},
      {"message_kinds", r.Get(ma1::kMessageKinds)},
      {"attributes", Attributes(r.Get(ma1::kAttributes))},
      {"days_limit", r.Get(ma1::kDaysLimit)},
      {"received_days_limit", r.Get(ma1::kReceivedDaysLimit)},
      {"count_limit", r.Get(ma1::kCountLimit)},
      {"read_security", Security(r, ma1::kReadSecurity, ma1::kReadFlags, std::nullopt)},
      {"write_security", Security(r, ma1::kWriteSecurity, ma1::kWriteFlags, std::nullopt)},
      {"sysop_security", Security(r, ma1::kSysopSecurity, ma1::kSysopFlags, std::nullopt)},
      {"origin", JsonText(r.Counted(ma1::kOrigin))},
      {"address_number", r.Get(ma1::kAddressNumber)},
  };
}

const char* ChosenBy(RaLayoutChoice::By by) {
  switch (by) {
    case RaLayoutChoice::By::kOption:
      return "option";
    case RaLayoutChoice::By::kSize:
      return "size";
    case RaLayoutChoice::By::kConfig:
      return "CONFIG.RA";
    case RaLayoutChoice::By::kDefault:
      // Leaves for the return below, which also covers a value outside the enum. With no default
      // label, compilers can warn when the enum gains a value.
      break;
  }
  return "default";
}

}  // namespace

Json JsonMessagesRa(const Source& source) {
  const RaLayoutChoice layout = ChooseRaLayout(source);
  const std::size_t length = layout.v1 ? ma1::kSize : ma::kSize;
  const std::vector<MessageAreaAt> walk = WalkMessagesRa(source, layout.v1);
  Json records = Json::array();
  for (const MessageAreaAt& at : walk) {
    // Blank records are skipped here but counted in record_count, and the number comes from the
    // walk, so gaps stay visible. A file of 201 records with 2 in use gives 2 entries and a count
    // of 201.
    if (at.blank) continue;
    // In a record cut off by the end of the file, the fields past the end read as zeros;
    // "complete" is what tells them from stored zeros.
    const RecordReader r = Slice(source.bytes, at.offset, length);
    Json record{{"record", at.number},
                {"board", at.number},
                {"offset", at.offset},
                {"complete", at.complete}};
    JsonMerge(record, layout.v1 ? Version1(r) : Version2(r));
    records.push_back(std::move(record));
  }
  return Json{{"layout", layout.v1 ? 1 : 2},
              {"record_size", length},
              {"layout_chosen_by", ChosenBy(layout.by)},
              {"record_count", walk.size()},
              {"records", std::move(records)}};
}

}  // namespace vx::dump
