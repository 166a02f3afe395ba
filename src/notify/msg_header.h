#ifndef VX_NOTIFY_MSG_HEADER_H_
#define VX_NOTIFY_MSG_HEADER_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "common/fido_address.h"
#include "common/record.h"
#include "formats/stored_msg.h"

namespace vx {

class EchoConfig;

/// A message header with what the kludge lines need besides it.
struct MessageHeader {
  std::array<std::uint8_t, stored_msg::kSize> bytes{};
  FidoAddress node;                ///< destination
  std::uint16_t node_options = 0;  ///< the node's option word
  int aka_number = 1;              ///< the chosen AKA, 1..32
  FidoAddress aka;                 ///< origin

  /// Zero-fills the subject and stores the new one, at most 71 characters.
  void SetSubject(std::string_view subject);
};

/// The header of a message to the node in `node_record`, from the AKA that
/// PickAka chooses for the node's zone and net. The names and the subject
/// keep at most their field width less one characters, so that each field
/// ends with a zero byte.
MessageHeader BuildHeader(const EchoConfig& config, const RecordReader& node_record,
                          std::string_view subject, std::string_view date_text);

/// Private and Local always; Kill/Sent unless the system keeps sent mail;
/// Crash and Hold from the node's AreaMgr message status word (its mail
/// archive status word in the 1.00 layout).
std::uint16_t MessageAttribute(const EchoConfig& config, const RecordReader& node_record);

}  // namespace vx

#endif  // VX_NOTIFY_MSG_HEADER_H_
