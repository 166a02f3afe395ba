#ifndef VX_TESTING_SETUP_VX_WRITER_H_
#define VX_TESTING_SETUP_VX_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fido_address.h"

namespace vx::testing {

struct AkaMatchRule {
  std::int16_t zone = 0;
  std::int16_t net = 0;  ///< 0 = any net of the zone
  std::uint8_t aka_index = 0;  ///< 0-based
};

/// Readable values of a SETUP.VX, written in any of its three revisions.
struct SetupVx {
  enum class Revision { kOldest, kMiddle, kCurrent };
  Revision revision = Revision::kCurrent;
  std::uint16_t revision_word = 2;
  std::uint16_t options = 0;
  std::string sysop_name = "Sysop";
  std::string netmail_dir;
  std::array<std::string, 20> origin_lines{};
  std::array<std::string, 10> compression_names{};
  std::array<std::string, 10> compression_texts{};
  std::array<std::string, 26> group_descriptions{};
  std::string semaphore_dir;
  std::uint8_t major = 1, minor = 10;
  std::uint8_t mailer = 0;
  std::vector<AkaMatchRule> aka_rules;  ///< at most 20
  /// AKA 1 first; at most 32 (11 in the two older revisions, which keep
  /// them at offset 32).
  std::vector<FidoAddress> akas;

  std::vector<std::uint8_t> Bytes() const;
};

}  // namespace vx::testing

#endif  // VX_TESTING_SETUP_VX_WRITER_H_
