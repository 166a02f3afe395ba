/*
 * Builds a descriptions file as one growing string, with calls that can be chained.
 */
#include "testing/descriptions_writer.h"

namespace vx::testing {

// Reads line_end at the time of the call, so a later change leaves earlier lines alone.
DescriptionsFile& DescriptionsFile::Line(std::string_view text) { return Line(text, line_end); }

DescriptionsFile& DescriptionsFile::Line(std::string_view text, std::string_view end) {
  text_.append(text);
  text_.append(end);
  return *this;
}

DescriptionsFile& DescriptionsFile::Entry(std::string_view tag, std::string_view description) {
  std::string line(tag);
  line += ' ';
  line.append(description);
  return Line(line);
}

DescriptionsFile& DescriptionsFile::Raw(std::string_view bytes) {
  text_.append(bytes);
  return *this;
}

}  // namespace vx::testing
