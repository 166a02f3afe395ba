/*
 * Builds the JSON document of one file and holds the converters that the format views share. The
 * heading comes first, then the fields of the chosen format are merged in, and the warnings are
 * added last. Those warnings come from running the text dump into a string and picking out its
 * marked lines, so each document costs a second pass over the file.
 */
#include "vxdump/json_view.h"

#include <sstream>

#include "platform/screen.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace {

Json Fields(Format format, const Source& source) {
  switch (format) {
    case Format::kSetupVx:
      return JsonSetupVx(source);
    case Format::kAreaFile:
      return JsonAreaFile(source);
    case Format::kAreaIndex:
      return JsonAreaIndex(source);
    case Format::kNodeFile:
      return JsonNodeFile(source);
    case Format::kNodeIndex:
      return JsonNodeIndex(source);
    case Format::kStoredMsg:
      return JsonStoredMsg(source);
    case Format::kMessagesRa:
      return JsonMessagesRa(source);
    case Format::kConfigRa:
      return JsonConfigRa(source);
    case Format::kFolderFd:
      return JsonFolderFd(source);
    case Format::kImFolder:
      return JsonImFolder(source);
    case Format::kSetupFd:
      return JsonSetupFd(source);
    case Format::kFdSys:
      return JsonFdSys(source);
  }
  // Reached just for a value outside the enum; an empty object merges as nothing.
  return Json::object();
}

/// The warnings of the text view, taken from what it prints, so that both
/// views always report the same damage.
Json Warnings(Format format, const Source& source) {
  std::ostringstream text;
  Printer printer(text);
  Dump(format, source, printer);
  Json warnings = Json::array();
  std::istringstream lines(text.str());
  constexpr std::string_view kMark = "warning: ";
  for (std::string line; std::getline(lines, line);) {
    // Sections indent their lines, so the blanks are skipped first: "  warning: x" has start 2 and
    // yields "x". An empty line gives npos.
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, kMark.size(), kMark) == 0)
      warnings.push_back(line.substr(start + kMark.size()));
  }
  return warnings;
}

}  // namespace

Json JsonDocument(Format format, const Source& source) {
  Json document{{"file", source.path},
                {"format", std::string(FormatName(format))},
                {"size", source.bytes.size()}};
  JsonMerge(document, Fields(format, source));
  // Set after the merge, which keeps it the last field.
  document["warnings"] = Warnings(format, source);
  return document;
}

// A key that is already there gets the new value but keeps its place.
void JsonMerge(Json& into, Json from) {
  for (auto& [key, value] : from.items()) into[key] = std::move(value);
}

std::string JsonText(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    // Unsigned, because a plain char may be negative and would then pass the test below for bytes
    // from 0x80 up.
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80)
      out += c;
    else
      out += Cp437ToUtf8(b);
  }
  return out;
}

std::string JsonHex(std::string_view raw) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : raw) {
    const auto b = static_cast<std::uint8_t>(c);
    // High half first: 0x4A gives "4a". The unsigned byte keeps both indexes within 0 to 15.
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

Json JsonAddress(const FidoAddress& a) {
  return Json{{"zone", a.zone}, {"net", a.net}, {"node", a.node}, {"point", a.point}};
}

// Bit 0 is A and bit 25 is Z, so 0x5 gives "AC".
Json JsonGroups(std::uint32_t set) {
  std::string letters;
  for (int g = 0; g < 26; ++g)
    if (set & (std::uint32_t{1} << g)) letters += static_cast<char>('A' + g);
  return Json{{"value", set}, {"letters", letters}};
}

}  // namespace vx::dump
