#include "formats/stored_msg.h"
#include "vxdump/bit_names.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace sm = stored_msg;

namespace {

Json Point(const RecordReader& h, Field<std::uint16_t> zone, Field<std::uint16_t> net,
           Field<std::uint16_t> node, Field<std::uint16_t> point) {
  return Json{{"zone", h.Get(zone)}, {"net", h.Get(net)}, {"node", h.Get(node)}, {"point", h.Get(point)}};
}

/// The text as the text view splits it: CR, CR LF and a lone LF each end a
/// line; it ends at its first NUL.
Json Text(const std::vector<std::uint8_t>& bytes) {
  std::size_t end = sm::kSize;
  while (end < bytes.size() && bytes[end] != 0) ++end;
  std::size_t cr_lf = 0, cr = 0, lf = 0;
  Json lines = Json::array();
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
    lines.push_back(JsonText(line));
    line.clear();
    open = false;
  }
  if (open) lines.push_back(JsonText(line));
  Json out{{"size", end > sm::kSize ? end - sm::kSize : 0},
           {"lines", std::move(lines)},
           {"line_ends", Json{{"cr_lf", cr_lf}, {"cr", cr}, {"lf", lf}, {"last_line_open", open}}}};
  if (end < bytes.size())
    out["after_text"] = Json{{"nul_at", end}, {"more_bytes", bytes.size() - end - 1}};
  else
    out["after_text"] = nullptr;
  return out;
}

}  // namespace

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
