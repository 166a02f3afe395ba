/*
 * Builds the text pieces that the notify message and the unlinked-areas message have in common:
 * group table, area heading, area lines and tear line.
 */
#include "notify/report_lines.h"

#include "common/fido_address_text.h"
#include "config/echo_config.h"
#include "formats/area_file.h"
#include "formats/setup_vx.h"
#include "notify/netmail_writer.h"

namespace vx {
namespace {

constexpr int kGroups = 26;
constexpr std::size_t kTagColumn = 51;

}  // namespace

std::string GroupDescription(const EchoConfig& config, int g) {
  return config.System().Text(system_record::GroupDescription(g));
}

// Bit g stands for group 'A' + g, and bits 26 and up are ignored. Read/write wins when both sets
// have the bit: with read_write 5 and read_only 6, A and C are listed as R/W and B as R, while the
// 1.00 layout leaves B out.
void WriteGroupTable(NetmailWriter& out, const EchoConfig& config, std::uint32_t read_write,
                     std::uint32_t read_only) {
  out.Line("\rGroup  R/W  Description");
  out.Line("-----  ---  -----------");
  for (int g = 0; g < kGroups; ++g) {
    const std::uint32_t bit = std::uint32_t{1} << g;
    const std::string letter(1, static_cast<char>('A' + g));
    if (read_write & bit)
      out.Line("  " + letter + "    R/W  " + GroupDescription(config, g));
    else if (!config.layout_v100 && (read_only & bit))
      out.Line("  " + letter + "    R    " + GroupDescription(config, g));
  }
}

void WriteAreaHeading(NetmailWriter& out) {
  out.Line(
      "\rArea name                                      Group  Origin AKA"
      "\r----------------------------------------------------  -----------------------");
}

AkaTexts MakeAkaTexts(const EchoConfig& config) {
  AkaTexts texts;
  // The index counts from 0 and config.Aka from 1, so texts[0] is AKA 1.
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = AddressWithPoint(config.Aka(static_cast<int>(i) + 1));
  return texts;
}

std::string AreaLine(const AkaTexts& akas, const AreaBlock& area) {
  std::string line = area.record.Text(area_record::kTag);
  // Pads a short tag and would cut a longer one, so the group letter stands at offset 51 and the
  // address starts at 54.
  line.resize(kTagColumn, ' ');
  line += static_cast<char>(area.record.Get(area_record::kGroup));
  line += "  ";
  line += akas[area.record.Get(area_record::kAka)];
  return line;
}

std::string TearLine(std::string_view title) {
  const std::size_t dot = title.find('\xFA');
  std::string_view name = title.substr(0, dot == std::string_view::npos ? title.size() : dot);
  // Drops the one character before the 0xFA: "ABC \xFA DEF" is first cut to "ABC " and then to
  // "ABC". A title that starts with 0xFA leaves an empty name, from which nothing may be removed.
  if (dot != std::string_view::npos && !name.empty()) name.remove_suffix(1);
  return "\r--- " + std::string(name);
}

}  // namespace vx
