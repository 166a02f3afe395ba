/*
 * Builds blank message area records in two layouts and turns a record of the first layout into a
 * V1 one. Conversion reads named fields through a reader over the source and stores them through a
 * writer over a separate target, so neither layout's offsets matter to the other. Callers get the
 * records by value.
 */
#include "formats/messages_ra.h"

#include <algorithm>

namespace vx {
namespace {

void CopyBytes(const RecordReader& from, std::size_t from_offset, RecordWriter& to,
               std::size_t to_offset, std::size_t count) {
  to.SetRaw(to_offset, from.Raw(from_offset, count));
}

// A level up to kSecurityCap passes unchanged and a higher one becomes the cap itself, so order
// among levels below it is kept.
std::uint16_t Capped(std::uint16_t level) {
  return std::min(level, message_area_v1::kSecurityCap);
}

}  // namespace

MessageAreaRecord BlankMessageArea() {
  MessageAreaRecord record{};
  RecordWriter(record.data(), record.size()).Set(message_area::kMessageKinds, std::uint8_t{2});
  return record;
}

MessageAreaRecordV1 BlankMessageAreaV1() {
  MessageAreaRecordV1 record{};
  RecordWriter out(record.data(), record.size());
  out.Set(message_area_v1::kMessageKinds, std::uint8_t{2});
  // Stored directly, not through Capped as ConvertToV1 does with its three levels.
  out.Set(message_area_v1::kSysopSecurity, std::uint16_t{0xFFFF});
  return record;
}

MessageAreaRecordV1 ConvertToV1(const MessageAreaRecord& record) {
  namespace m = message_area;
  namespace v1 = message_area_v1;
  const RecordReader in(record.data(), record.size());
  // Starts as all zeros, so any V1 byte that no line below stores stays 0.
  MessageAreaRecordV1 converted{};
  RecordWriter out(converted.data(), converted.size());
  out.SetCounted(v1::kName, in.Counted(m::kName));
  out.Set(v1::kAreaType, in.Get(m::kAreaType));
  out.Set(v1::kMessageKinds, in.Get(m::kMessageKinds));
  out.Set(v1::kAttributes, in.Get(m::kAttributes));
  out.Set(v1::kDaysLimit, in.Get(m::kDaysLimit));
  out.Set(v1::kReceivedDaysLimit, in.Get(m::kReceivedDaysLimit));
  out.Set(v1::kCountLimit, in.Get(m::kCountLimit));
  out.Set(v1::kReadSecurity, Capped(in.Get(m::kReadSecurity)));
  CopyBytes(in, m::kReadFlags, out, v1::kReadFlags, m::kFlagSetBytes);
  out.Set(v1::kWriteSecurity, Capped(in.Get(m::kWriteSecurity)));
  CopyBytes(in, m::kWriteFlags, out, v1::kWriteFlags, m::kFlagSetBytes);
  out.Set(v1::kSysopSecurity, Capped(in.Get(m::kSysopSecurity)));
  CopyBytes(in, m::kSysopFlags, out, v1::kSysopFlags, m::kFlagSetBytes);
  out.SetCounted(v1::kOrigin, in.Counted(m::kOrigin));
  out.Set(v1::kAddressNumber, in.Get(m::kAddressNumber));
  return converted;
}

}  // namespace vx
