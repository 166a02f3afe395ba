/*
 * Maps file names and option texts to formats and back through one table. A path is cut to its
 * last component and upper-cased before the table is searched, with a suffix test for numbered
 * messages after it. An option text takes the same route once the message spellings are dealt
 * with.
 */
#include "vxdump/dump_format.h"

#include <array>
#include <utility>

#include "common/text.h"

namespace vx::dump {
namespace {

// FormatNames lists the entries in this order. The size must match the rows: a missing row would
// become an empty name that an empty path matches.
constexpr std::array<std::pair<Format, std::string_view>, 12> kNames{{
    {Format::kSetupVx, "SETUP.VX"},
    {Format::kAreaFile, "AREAFILE.VX"},
    {Format::kAreaIndex, "AREAFILE.VXX"},
    {Format::kNodeFile, "NODEFILE.VX"},
    {Format::kNodeIndex, "NODEFILE.VXX"},
    {Format::kStoredMsg, "*.MSG"},
    {Format::kMessagesRa, "MESSAGES.RA"},
    {Format::kConfigRa, "CONFIG.RA"},
    {Format::kFolderFd, "FOLDER.FD"},
    {Format::kImFolder, "IMFOLDER.CFG"},
    {Format::kSetupFd, "SETUP.FD"},
    {Format::kFdSys, "FD.SYS"},
}};

std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // A DOS drive with no directory, as in "C:SETUP.VX".
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  return path;
}

}  // namespace

std::string_view FormatName(Format format) {
  for (const auto& [f, name] : kNames)
    if (f == format) return name;
  return "";
}

std::optional<Format> FormatOfPath(std::string_view path) {
  const std::string name = UpperStr(LastComponent(path));
  for (const auto& [format, known] : kNames)
    if (name == known) return format;
  // Needs a character before the extension: "1.MSG" passes, ".MSG" does not.
  if (name.size() > 4 && name.ends_with(".MSG")) return Format::kStoredMsg;
  return std::nullopt;
}

std::optional<Format> FormatByOption(std::string_view name) {
  const std::string upper = UpperStr(name);
  // Bare "MSG" has no extension, so FormatOfPath would not find it.
  if (upper == "MSG" || upper == "*.MSG") return Format::kStoredMsg;
  return FormatOfPath(upper);
}

std::string FormatNames() {
  std::string out;
  for (const auto& [format, name] : kNames) {
    if (!out.empty()) out += ' ';
    out += format == Format::kStoredMsg ? std::string_view("MSG") : name;
  }
  return out;
}

}  // namespace vx::dump
