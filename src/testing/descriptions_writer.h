#ifndef VX_TESTING_DESCRIPTIONS_WRITER_H_
#define VX_TESTING_DESCRIPTIONS_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::testing {

/// The text of an external descriptions file, line by line.
class DescriptionsFile {
 public:
  /// Ends the lines added without an end of their own.
  std::string line_end = "\r\n";

  /// A line as it stands.
  DescriptionsFile& Line(std::string_view text);
  DescriptionsFile& Line(std::string_view text, std::string_view end);
  /// "tag description".
  DescriptionsFile& Entry(std::string_view tag, std::string_view description);
  /// Bytes without a line end (a last line without one, Ctrl-Z, ...).
  DescriptionsFile& Raw(std::string_view bytes);

  const std::string& Text() const { return text_; }
  std::vector<std::uint8_t> Bytes() const { return {text_.begin(), text_.end()}; }

 private:
  std::string text_;
};

}  // namespace vx::testing

#endif  // VX_TESTING_DESCRIPTIONS_WRITER_H_
