#include <string>

#include "common/text.h"
#include "formats/stored_msg.h"
#include "vxdump/bit_names.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace sm = stored_msg;

namespace {

std::string Point(const RecordReader& h, Field<std::uint16_t> zone, Field<std::uint16_t> net,
                  Field<std::uint16_t> node, Field<std::uint16_t> point) {
  return Dec(h.Get(zone)) + ":" + Dec(h.Get(net)) + "/" + Dec(h.Get(node)) + "." +
         Dec(h.Get(point));
}

void PrintHeader(const RecordReader& h, Printer& out) {
  out.Field("from", Quoted(h.Text(sm::kFromName)));
  out.Field("to", Quoted(h.Text(sm::kToName)));
  out.Field("subject", Quoted(h.Text(sm::kSubject)));
  out.Field("date", Quoted(h.Text(sm::kDateTime)));
  out.Field("origin", Point(h, sm::kOrigZone, sm::kOrigNet, sm::kOrigNode, sm::kOrigPoint));
  out.Field("destination", Point(h, sm::kDestZone, sm::kDestNet, sm::kDestNode, sm::kDestPoint));
  out.Field("attribute", Bits(h.Get(sm::kAttribute), 4, bit_names::kStoredMsgAttributes));
  out.Field("times read", Dec(h.Get(sm::kTimesRead)));
  out.Field("cost", Dec(h.Get(sm::kCost)));
  out.Field("reply to", Dec(h.Get(sm::kReplyTo)));
  out.Field("next reply", Dec(h.Get(sm::kNextReply)));
}

/// The text line by line: CR, CR LF and a lone LF each end a line; the text
/// ends at its first NUL. Kludge lines keep their 0x01 shown as ^A.
void PrintText(const std::vector<std::uint8_t>& bytes, Printer& out) {
  std::size_t end = sm::kSize;
  while (end < bytes.size() && bytes[end] != 0) ++end;
  Printer::Section section(out, "text (" + Dec(end - sm::kSize) + " bytes)");
  std::size_t cr_lf = 0, cr = 0, lf = 0;
  std::string line;
  bool open = false;
  for (std::size_t i = sm::kSize; i < end; ++i) {
    const auto c = static_cast<char>(bytes[i]);
    if (c != '\r' && c != '\n') {
      line += c;
      open = true;
      continue;
    }
    if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') {
      ++cr_lf;
      ++i;
    } else {
      ++(c == '\r' ? cr : lf);
    }
    out.Line("|" + Readable(line));
    line.clear();
    open = false;
  }
  if (open) out.Line("|" + Readable(line));
  out.Field("line ends", Dec(cr_lf) + " CR LF, " + Dec(cr) + " CR, " + Dec(lf) + " LF" +
                             (open ? ", last line without one" : ""));
  if (end < bytes.size())
    out.Field("after the text",
              "NUL at byte " + Dec(end) + ", then " + Dec(bytes.size() - end - 1) + " more bytes");
}

}  // namespace

void DumpStoredMsg(const Source& source, Printer& out) {
  if (source.bytes.size() < sm::kSize)
    out.Warning("header cut short: " + Dec(source.bytes.size()) + " of " + Dec(sm::kSize) +
                " bytes, the rest read as zeros");
  PrintHeader(source.Reader(), out);
  PrintText(source.bytes, out);
}

}  // namespace vx::dump
