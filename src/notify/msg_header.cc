/*
 * Builds the binary header of a stored netmail message from the system record and a node record.
 * BuildHeader settles the destination first, since the origin AKA is chosen by its zone and net,
 * then writes the fields into the byte array through a RecordWriter. Addresses and the node's
 * option word are also kept beside the bytes, where KludgeBlock reads them.
 */
#include "notify/msg_header.h"

#include "config/echo_config.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"

namespace vx {
namespace {

// Keeps the bit pattern: a part of -1 is stored as 65535.
std::uint16_t Word(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// Readers of stored messages look for the zero at the end of each name and
// of the subject, so the last byte of the field always stays free for it.
void SetZeroEnded(RecordWriter& out, TextField field, std::string_view text) {
  // A 72-byte subject field keeps 71 characters; shorter text passes whole.
  out.SetText(field, text.substr(0, field.width - 1));
}

}  // namespace

void MessageHeader::SetSubject(std::string_view subject) {
  RecordWriter out(bytes.data(), bytes.size());
  SetZeroEnded(out, stored_msg::kSubject, subject);
}

std::uint16_t MessageAttribute(const EchoConfig& config, const RecordReader& node_record) {
  std::uint16_t attribute = stored_msg::kPrivate | stored_msg::kLocal;
  // The option bit means keep, so Kill/Sent is added when it is clear.
  if ((config.System().Get(system_record::kOptions) & system_record::kOptionKeepSent) == 0)
    attribute |= stored_msg::kKillSent;
  const std::uint16_t status = config.layout_v100 ? node_record.Get(node_record::kArchiveStatus)
                                                  : node_record.Get(node_record::kAreaMgrStatus);
  if (status & node_record::kStatusCrash) attribute |= stored_msg::kCrash;
  if (status & node_record::kStatusHold) attribute |= stored_msg::kHold;
  return attribute;
}

MessageHeader BuildHeader(const EchoConfig& config, const RecordReader& node_record,
                          std::string_view subject, std::string_view date_text) {
  namespace sm = stored_msg;
  // Starts with all bytes zero, so what no field below fills stays zero.
  MessageHeader h;
  h.node = node_record.Address(node_record::kAddress);
  h.node_options = node_record.Get(node_record::kOptions);
  h.aka_number = config.PickAka(h.node.zone, h.node.net);
  h.aka = config.Aka(h.aka_number);

  RecordWriter out(h.bytes.data(), h.bytes.size());
  SetZeroEnded(out, sm::kFromName, config.System().Text(system_record::kSysopName));
  SetZeroEnded(out, sm::kToName, node_record.Text(node_record::kSysopName));
  SetZeroEnded(out, sm::kSubject, subject);
  // No byte is held back here: the 19 characters of FormatMsgDate leave the last of the 20 free.
  out.SetText(sm::kDateTime, date_text);
  out.Set(sm::kTimesRead, std::uint16_t{0});
  out.Set(sm::kDestNode, Word(h.node.node));
  out.Set(sm::kOrigNode, Word(h.aka.node));
  out.Set(sm::kCost, std::uint16_t{0});
  out.Set(sm::kOrigNet, Word(h.aka.net));
  out.Set(sm::kDestNet, Word(h.node.net));
  out.Set(sm::kDestZone, Word(h.node.zone));
  out.Set(sm::kOrigZone, Word(h.aka.zone));
  out.Set(sm::kDestPoint, Word(h.node.point));
  out.Set(sm::kOrigPoint, Word(h.aka.point));
  out.Set(sm::kReplyTo, std::uint16_t{0});
  out.Set(sm::kAttribute, MessageAttribute(config, node_record));
  out.Set(sm::kNextReply, std::uint16_t{0});
  return h;
}

}  // namespace vx
