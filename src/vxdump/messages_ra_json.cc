#include <algorithm>
#include <optional>

#include "formats/config_ra.h"
#include "formats/messages_ra.h"
#include "vxdump/bit_names.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace ma = message_area;
namespace ma1 = message_area_v1;

namespace {

/// Flag sets A..D, a byte each, bit b = flag b + 1: ["A1", "C8"].
Json Flags(const RecordReader& record, std::size_t offset) {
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

struct Layout {
  bool v1 = false;
  const char* chosen_by = "";
};

/// The text view's choice: the option, else the size when only one layout
/// fits it, else CONFIG.RA beside the file, else 2.x.
Layout ChooseLayout(const Source& source) {
  if (source.ra_layout != RaLayout::kBySize)
    return {source.ra_layout == RaLayout::kVersion1, "option"};
  const std::size_t size = source.bytes.size();
  const bool fits2 = size % ma::kSize == 0, fits1 = size % ma1::kSize == 0;
  if (fits1 != fits2) return {fits1, "size"};
  if (const auto config = source.ReadBeside("CONFIG.RA"))
    return {RecordReader(*config).Get(config_ra::kMajorVersion) == 1, "CONFIG.RA"};
  return {false, "default"};
}

}  // namespace

Json JsonMessagesRa(const Source& source) {
  const Layout layout = ChooseLayout(source);
  const std::size_t length = layout.v1 ? ma1::kSize : ma::kSize;
  const MessageAreaRecord blank2 = BlankMessageArea();
  const MessageAreaRecordV1 blank1 = BlankMessageAreaV1();
  std::size_t count = 0;
  Json records = Json::array();
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    ++count;
    const RecordReader r = Slice(source.bytes, at, length);
    const bool cut = r.size() < length;
    const bool blank = !cut && (layout.v1 ? std::equal(blank1.begin(), blank1.end(), r.bytes().begin())
                                          : std::equal(blank2.begin(), blank2.end(), r.bytes().begin()));
    if (blank) continue;
    Json record{{"record", count}, {"board", count}, {"offset", at}, {"complete", !cut}};
    JsonMerge(record, layout.v1 ? Version1(r) : Version2(r));
    records.push_back(std::move(record));
  }
  return Json{{"layout", layout.v1 ? 1 : 2},
              {"record_size", length},
              {"layout_chosen_by", layout.chosen_by},
              {"record_count", count},
              {"records", std::move(records)}};
}

}  // namespace vx::dump
