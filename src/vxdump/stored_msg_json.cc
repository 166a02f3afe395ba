/*
 * Builds the JSON view of a stored message from its header fields and split text. JsonStoredMsg
 * reads the header through one RecordReader and passes the whole file's bytes to Text, which
 * returns the nested object with the lines, the line end counts and what follows the text.
 */
#include "formats/stored_msg.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace sm = stored_msg;

namespace {

// The four parts stay separate numbers, so a reader need not take apart a string such as
// "2:280/100.5".
Json Point(const RecordReader& h, Field<std::uint16_t> zone, Field<std::uint16_t> net,
           Field<std::uint16_t> node, Field<std::uint16_t> point) {
  return Json{{"zone", h.Get(zone)}, {"net", h.Get(net)}, {"node", h.Get(node)}, {"point", h.Get(point)}};
}

Json Text(const std::vector<std::uint8_t>& bytes) {
  const StoredMsgText text = SplitStoredMsgText(bytes);
  Json lines = Json::array();
  for (const std::string& line : text.lines) lines.push_back(JsonText(line));
  // The end counts from the start of the file. Unless it lies past the header, the size is given
  // as 0.
  Json out{{"size", text.end > sm::kSize ? text.end - sm::kSize : 0},
           {"lines", std::move(lines)},
           {"line_ends", Json{{"cr_lf", text.cr_lf},
                              {"cr", text.cr},
                              {"lf", text.lf},
                              {"last_line_open", text.last_open}}}};
  // The key is present either way: null means the text ran to the end of the file. Otherwise the
  // count leaves out the NUL, so an end at 250 in 300 bytes gives 49.
  if (text.end < bytes.size())
    out["after_text"] = Json{{"nul_at", text.end}, {"more_bytes", bytes.size() - text.end - 1}};
  else
    out["after_text"] = nullptr;
  return out;
}

}  // namespace

// A short header gives no warning here; "header_complete" is false instead, and the fields beyond
// the cut read as zeros.
Json JsonStoredMsg(const Source& source) {
  const RecordReader h = source.Reader();
  return Json{
      {"header_complete", source.bytes.size() >= sm::kSize},
      {"from", JsonText(h.Text(sm::kFromName))},
      {"to", JsonText(h.Text(sm::kToName))},
      {"subject", JsonText(h.Text(sm::kSubject))},
      {"date", JsonText(h.Text(sm::kDateTime))},
      {"origin", Point(h, sm::kOrigZone, sm::kOrigNet, sm::kOrigNode, sm::kOrigPoint)},
      {"destination", Point(h, sm::kDestZone, sm::kDestNet, sm::kDestNode, sm::kDestPoint)},
      {"attribute", JsonBits(h.Get(sm::kAttribute), 4, bit_names::kStoredMsgAttributes)},
      {"times_read", h.Get(sm::kTimesRead)},
      {"cost", h.Get(sm::kCost)},
      {"reply_to", h.Get(sm::kReplyTo)},
      {"next_reply", h.Get(sm::kNextReply)},
      {"text", Text(source.bytes)},
  };
}

}  // namespace vx::dump
