/*
 * Prints the message areas of a MESSAGES.RA file, whose records come in two layouts, 128 bytes for
 * 1.x and 224 for 2.x. The layout is settled first, because record length, field offsets and the
 * walk over the file all depend on it. Each record that isn't blank then gets its own section
 * through the printer for that layout, and a total closes the dump.
 */
#include <string>

#include "common/text.h"
#include "formats/messages_ra.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace ma = message_area;
namespace ma1 = message_area_v1;

namespace {

/// Flag sets A..D, a byte each, bit b = flag b + 1: "A1 C8", or "none".
std::string Flags(const RecordReader& record, std::size_t offset) {
  std::string out;
  // The set picks the letter and the bit picks the digit: bytes 01 00 80 00 give "A1 C8", from bit
  // 0 of the first byte and bit 7 of the third.
  for (std::size_t set = 0; set < ma::kFlagSetBytes; ++set) {
    const std::uint8_t bits = record.Byte(offset + set);
    for (int b = 0; b < 8; ++b) {
      if ((bits & (1 << b)) == 0) continue;
      if (!out.empty()) out += ' ';
      out += static_cast<char>('A' + set);
      out += static_cast<char>('1' + b);
    }
  }
  return out.empty() ? "none" : out;
}

std::string Security(const RecordReader& r, Field<std::uint16_t> level, std::size_t flags,
                     std::optional<std::size_t> not_flags) {
  std::string out = Dec(r.Get(level)) + ", flags " + Flags(r, flags);
  // The 1.x printer passes no offset here, which drops this part altogether; a 2.x record without
  // such flags prints "none" instead.
  if (not_flags) out += ", not flags " + Flags(r, *not_flags);
  return out;
}

std::string Attributes(std::uint8_t value) {
  return Bits(value, 2, bit_names::kMessageAreaAttributes);
}

void PrintVersion2(const RecordReader& r, Printer& out) {
  out.Field("name", Quoted(r.Counted(ma::kName)));
  out.Field("area number", Dec(r.Get(ma::kAreaNumber)));
  out.Field("area type", Dec(r.Get(ma::kAreaType)));
  out.Field("message kinds", Dec(r.Get(ma::kMessageKinds)));
  out.Field("attributes", Attributes(r.Get(ma::kAttributes)));
  out.Field("days limit", Dec(r.Get(ma::kDaysLimit)));
  out.Field("received days limit", Dec(r.Get(ma::kReceivedDaysLimit)));
  out.Field("count limit", Dec(r.Get(ma::kCountLimit)));
  out.Field("read security", Security(r, ma::kReadSecurity, ma::kReadFlags, ma::kReadNotFlags));
  out.Field("write security", Security(r, ma::kWriteSecurity, ma::kWriteFlags, ma::kWriteNotFlags));
  out.Field("sysop security", Security(r, ma::kSysopSecurity, ma::kSysopFlags, ma::kSysopNotFlags));
  out.Field("origin", Quoted(r.Counted(ma::kOrigin)));
  out.Field("address number", Dec(r.Get(ma::kAddressNumber)));
  out.Field("JAM path", Quoted(r.Counted(ma::kJamPath)));
  out.Field("group", Dec(r.Get(ma::kGroupNumber)));
  // Alternate groups are numbered from 1 to 3, not from 0.
  out.Field("alternate groups", Dec(r.Get(ma::AlternateGroup(1))) + " " +
                                    Dec(r.Get(ma::AlternateGroup(2))) + " " +
                                    Dec(r.Get(ma::AlternateGroup(3))));
  out.Field("attributes 2", Hex(r.Get(ma::kAttributes2), 2));
  out.Field("linked board", Dec(r.Get(ma::kLinkedBoard)));
}

// Takes its offsets from the 1.x namespace; mixing in one from the 2.x layout would read some
// other field without any error.
void PrintVersion1(const RecordReader& r, Printer& out) {
  out.Field("name", Quoted(r.Counted(ma1::kName)));
  out.Field("area type", Dec(r.Get(ma1::kAreaType)));
  out.Field("message kinds", Dec(r.Get(ma1::kMessageKinds)));
  out.Field("attributes", Attributes(r.Get(ma1::kAttributes)));
  out.Field("days limit", Dec(r.Get(ma1::kDaysLimit)));
  out.Field("received days limit", Dec(r.Get(ma1::kReceivedDaysLimit)));
  out.Field("count limit", Dec(r.Get(ma1::kCountLimit)));
  out.Field("read security", Security(r, ma1::kReadSecurity, ma1::kReadFlags, std::nullopt));
  out.Field("write security", Security(r, ma1::kWriteSecurity, ma1::kWriteFlags, std::nullopt));
  out.Field("sysop security", Security(r, ma1::kSysopSecurity, ma1::kSysopFlags, std::nullopt));
  out.Field("origin", Quoted(r.Counted(ma1::kOrigin)));
  out.Field("address number", Dec(r.Get(ma1::kAddressNumber)));
}

/// Whether the records are of the 1.x layout, and why.
bool ChooseVersion1(const Source& source, Printer& out) {
  using By = RaLayoutChoice::By;
  const RaLayoutChoice choice = ChooseRaLayout(source);
  const bool v1 = choice.v1;
  // A layout forced on the command line is reported with its option and returns early, so the
  // mismatch warning below can't appear for it.
  if (choice.by == By::kOption) {
    out.Field("layout", v1 ? "1.x, 128-byte records (--ra1)" : "2.x, 224-byte records (--ra2)");
    return v1;
  }
  // Stays empty without a CONFIG.RA. The minor version is read whenever the major one is present,
  // so the two must be set together.
  std::string config_text;
  if (choice.config_major)
    config_text = "CONFIG.RA beside it: v" + Dec(*choice.config_major) + "." +
                  Dec2(static_cast<unsigned>(*choice.config_minor));
  // This wording holds only when size didn't decide, as then both layouts fit or neither does. For
  // example, 896 bytes make 7 records of 128 or 4 of 224. When size did decide, the text is built
  // but not used.
  const std::string fits =
      "size fits " + std::string(choice.fits1 ? "both" : "neither") + "; ";
  const std::string why = choice.by == By::kSize     ? "by size"
                          : choice.by == By::kConfig ? fits + config_text
                                                     : fits + "no CONFIG.RA beside it";
  out.Field("layout",
            v1 ? "1.x, 128-byte records (" + why + ")" : "2.x, 224-byte records (" + why + ")");
  // Only a choice by size can contradict the configuration. Major version 1 stands for 1.x, so a
  // size that gives 1.x beside a major version of 2 warns.
  if (choice.by == By::kSize && choice.config_major && (*choice.config_major == 1) != v1)
    out.Warning(config_text + " asks for the other layout; try --ra1 or --ra2");
  return v1;
}

}  // namespace

void DumpMessagesRa(const Source& source, Printer& out) {
  const bool v1 = ChooseVersion1(source, out);
  // The length must match the layout given to the walk, or the slices would not line up with the
  // offsets it returns.
  const std::size_t length = v1 ? ma1::kSize : ma::kSize;
  const std::vector<MessageAreaAt> records = WalkMessagesRa(source, v1);
  std::size_t in_use = 0;
  for (const MessageAreaAt& at : records) {
    // Blank records print nothing but keep their place in the numbering, which matters because a
    // record's number is also its board number.
    if (at.blank) continue;
    ++in_use;
    // The slice of a truncated last record is shorter than the layout's length, and its size
    // supplies the byte count in the warning below.
    const RecordReader r = Slice(source.bytes, at.offset, length);
    Printer::Section section(out, "record " + Dec(at.number) + " (board " + Dec(at.number) +
                                      ") at offset " + Dec(at.offset));
    if (!at.complete)
      out.Warning("record cut short: " + Dec(r.size()) + " of " + Dec(length) +
                  " bytes, the rest read as zeros");
    if (v1)
      PrintVersion1(r, out);
    else
      PrintVersion2(r, out);
  }
  // The first number includes blank records: five records with two blank print as "5, 3 not
  // blank".
  out.Field("records", Dec(records.size()) + ", " + Dec(in_use) + " not blank");
}

}  // namespace vx::dump
