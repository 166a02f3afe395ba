#ifndef VX_TESTING_MAILER_SETUP_WRITER_H_
#define VX_TESTING_MAILER_SETUP_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fido_address.h"

namespace vx::testing {

/// Readable values of a mailer's system file: FrontDoor's SETUP.FD or
/// InterMail's FD.SYS. Bytes no value names hold a fixed pattern, so that a
/// test sees whether they are carried over.
struct MailerSetup {
  enum class Kind { kSetupFd, kFdSys };
  Kind kind = Kind::kSetupFd;
  std::uint16_t revision = 0x0100;
  /// Damage: the signature at the start left as the pattern.
  bool signature = true;
  /// Written NUL-terminated; 71 characters leave no NUL.
  std::string system_path;
  /// The same; the pattern stays when not given.
  std::optional<std::string> netmail_path;
  std::optional<std::string> message_base_path;
  std::array<std::string, 20> origin_lines{};  ///< slot 1 first; at most 61 bytes each
  /// SETUP.FD: entry 1 first, at most 11; FD.SYS: entry 0 first, at most 21.
  /// The entries not given are zero (free).
  std::vector<FidoAddress> addresses;
  /// FD.SYS only: an entry is present when its text is not empty.
  std::array<std::string, 10> ten_entries{};
  /// Bytes after the record.
  std::vector<std::uint8_t> tail;
  /// Damage: checksums left as the pattern instead of computed.
  bool seal = true;
  /// Damage: the file cut to this many bytes.
  std::optional<std::size_t> cut_at;

  std::vector<std::uint8_t> Bytes() const;
};

/// The pattern byte at `offset` of an unnamed part of the record.
std::uint8_t MailerPatternByte(std::size_t offset);

}  // namespace vx::testing

#endif  // VX_TESTING_MAILER_SETUP_WRITER_H_
