#ifndef VX_NOTIFY_REPORT_LINES_H_
#define VX_NOTIFY_REPORT_LINES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "notify/area_pass.h"

namespace vx {

class EchoConfig;
class NetmailWriter;

/// The description of group 'A' + g: up to its first zero byte, all 21
/// characters when the field has none.
std::string GroupDescription(const EchoConfig& config, int g);

/// The group table, heading included: R/W groups, and read-only ones
/// unless the configuration has the 1.00 layout.
void WriteGroupTable(NetmailWriter& out, const EchoConfig& config, std::uint32_t read_write,
                     std::uint32_t read_only);

/// The heading of the area table (two CR bytes in one line).
void WriteAreaHeading(NetmailWriter& out);

/// The address texts (point always shown) of AKA index 0..255 of an area
/// record: AKAs 1 to 32, then zeros.
using AkaTexts = std::array<std::string, 256>;
AkaTexts MakeAkaTexts(const EchoConfig& config);

/// Tag padded to 51, group letter, two blanks, the address of the area's AKA.
std::string AreaLine(const AkaTexts& akas, const AreaBlock& area);

/// CR "--- " and the program title up to the blank before its first 0xFA.
std::string TearLine(std::string_view title);

}  // namespace vx

#endif  // VX_NOTIFY_REPORT_LINES_H_
