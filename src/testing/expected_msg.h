#ifndef VX_TESTING_EXPECTED_MSG_H_
#define VX_TESTING_EXPECTED_MSG_H_

// For tests: a stored message put together from the header's field table,
// apart from the program's own layout and writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fido_address.h"

namespace vx::testing {

struct ExpectedMsg {
  std::string from;  ///< up to 35 characters kept, zeros to the end of the field
  std::string to;    ///< up to 35 characters kept, zeros to the end of the field
  std::string subject;  ///< up to 71 characters kept
  std::string date;
  FidoAddress dest, orig;
  std::uint16_t attribute = 0;
  std::string text;  ///< the text after the header, without its closing zero byte

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(190, 0);
    auto text_at = [&b](std::size_t at, std::size_t width, const std::string& s) {
      for (std::size_t i = 0; i < s.size() && i < width; ++i)
        b[at + i] = static_cast<std::uint8_t>(s[i]);
    };
    auto word_at = [&b](std::size_t at, std::int16_t v) {
      const auto u = static_cast<std::uint16_t>(v);
      b[at] = static_cast<std::uint8_t>(u & 0xFF);
      b[at + 1] = static_cast<std::uint8_t>(u >> 8);
    };
    text_at(0, 35, from);
    text_at(36, 35, to);
    text_at(72, 71, subject);
    text_at(144, 20, date);
    word_at(166, dest.node);
    word_at(168, orig.node);
    word_at(172, orig.net);
    word_at(174, dest.net);
    word_at(176, dest.zone);
    word_at(178, orig.zone);
    word_at(180, dest.point);
    word_at(182, orig.point);
    word_at(186, static_cast<std::int16_t>(attribute));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);  // the stored message's text ends with one zero
    return b;
  }
};

/// The message text as a string of bytes, for readable failures.
inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vx::testing

#endif  // VX_TESTING_EXPECTED_MSG_H_
