/*
 * Prints a stored message as text: first the fixed header fields, then the message text that
 * follows them. DumpStoredMsg warns about a short header but prints on, since the reader gives
 * zeros for what is missing. The text goes through SplitStoredMsgText, which supplies the lines,
 * the counts of line ends and the offset where the text stops.
 */
#include <string>

#include "common/text.h"
#include "formats/stored_msg.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace sm = stored_msg;

namespace {

// The point is written even when it is 0, as in "2:280/1.0".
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

/// The text line by line; kludge lines keep their 0x01 shown as ^A.
void PrintText(const std::vector<std::uint8_t>& bytes, Printer& out) {
  const StoredMsgText text = SplitStoredMsgText(bytes);
  // The end is an offset into the whole file, so the header size is taken off to get the text's
  // length.
  Printer::Section section(out, "text (" + Dec(text.end - sm::kSize) + " bytes)");
  // The bar marks where a line begins, which keeps empty lines and leading blanks visible.
  for (const std::string& line : text.lines) out.Line("|" + Readable(line));
  out.Field("line ends", Dec(text.cr_lf) + " CR LF, " + Dec(text.cr) + " CR, " + Dec(text.lf) +
                             " LF" + (text.last_open ? ", last line without one" : ""));
  // The NUL itself is not counted: with the end at 250 in a file of 300 bytes, 49 more bytes
  // follow.
  if (text.end < bytes.size())
    out.Field("after the text", "NUL at byte " + Dec(text.end) + ", then " +
                                    Dec(bytes.size() - text.end - 1) + " more bytes");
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
