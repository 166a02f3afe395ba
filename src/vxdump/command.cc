/*
 * Runs the dump command: it reads the arguments, then prints the named files one after the other
 * as text or JSON. All arguments are checked before the first file is opened, so a usage error
 * leaves no partial output. After that a file that cannot be read costs only its own output: the
 * error goes to the error stream, the remaining files are still printed, and the exit code
 * remembers it.
 */
#include "vxdump/command.h"

#include <optional>

#include "common/text.h"
#include "vxdump/dumps.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace {

constexpr const char* kUsage =
    "usage: vxdump [--json] [--format=NAME] [--ra1 | --ra2] FILE...\n"
    "Prints the files of the echomail tools as text, each in the format its\n"
    "name tells (case-blind); --format=NAME reads every FILE in that format.\n"
    "--ra1, --ra2   read MESSAGES.RA in the 1.x (128-byte) or 2.x (224-byte) layout\n"
    "--json         one JSON document per file, each on a line of its own\n";

// The defaults stand for no option given: without a format each file's name decides, and kBySize
// leaves the MESSAGES.RA layout open.
struct CommandLine {
  std::optional<Format> format;
  RaLayout ra_layout = RaLayout::kBySize;
  std::vector<std::string> paths;
  bool help = false;
  bool json = false;
};

/// Empty on success, else what was wrong.
std::string Parse(const std::vector<std::string>& arguments, CommandLine* line) {
  // Cleared by "--", after which everything is a path, even a name such as "--json".
  bool options = true;
  for (const std::string& a : arguments) {
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "--help" || a == "-h")) {
      line->help = true;
    } else if (options && a == "--json") {
      line->json = true;
    } else if (options && a.starts_with("--format=")) {
      // The 9 is the length of "--format=". If the option is repeated, the last one counts.
      line->format = FormatByOption(a.substr(9));
      if (!line->format) return "unknown format '" + a.substr(9) + "'; known: " + FormatNames();
    } else if (options && (a == "--ra1" || a == "--ra2")) {
      const RaLayout layout = a == "--ra1" ? RaLayout::kVersion1 : RaLayout::kVersion2;
      // Repeating the same option is accepted; only the other layout is refused.
      if (line->ra_layout != RaLayout::kBySize && line->ra_layout != layout)
        return "--ra1 and --ra2 exclude each other";
      line->ra_layout = layout;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      line->paths.push_back(a);
    }
  }
  if (!line->help && line->paths.empty()) return "no file named";
  // Besides telling the user early, this makes sure that RunVxDump() can dereference
  // FormatOfPath() when no format was given.
  for (const std::string& path : line->paths)
    if (!line->format && !FormatOfPath(path))
      return "cannot tell the format of '" + path + "' by its name; use --format=NAME";
  return "";
}

std::string DosErrorText(int code) {
  switch (code) {
    case dos_error::kFileNotFound:
      return "file not found";
    case dos_error::kPathNotFound:
      return "path not found";
    case dos_error::kAccessDenied:
      return "access denied";
    case dos_error::kDiskRead:
      return "read error";
    default:
      return "DOS error " + Dec(code);
  }
}

}  // namespace

int RunVxDump(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
              std::ostream& err) {
  CommandLine line;
  if (const std::string wrong = Parse(arguments, &line); !wrong.empty()) {
    err << "vxdump: " << wrong << '\n' << kUsage;
    return kExitUsage;
  }
  if (line.help) {
    out << kUsage;
    return kExitPrinted;
  }
  int code = kExitPrinted;
  bool first = true;
  Printer printer(out);
  for (const std::string& path : line.paths) {
    Source source{files, path, {}, line.ra_layout};
    // The result is a DOS error code, 0 for success.
    if (const int e = ReadWholeFile(files, path, &source.bytes); e != 0) {
      err << "vxdump: " << path << ": " << DosErrorText(e) << '\n';
      // Nothing sets the code back, so one unreadable file decides the exit code even if later
      // ones print well.
      code = kExitUnreadable;
      continue;
    }
    const Format format = line.format ? *line.format : *FormatOfPath(path);
    if (line.json) {
      // A file name need not be UTF-8; its bad bytes become U+FFFD.
      out << JsonDocument(format, source).dump(-1, ' ', false, Json::error_handler_t::replace)
          << '\n';
      continue;
    }
    // Puts a blank line between files. An unreadable file never gets here, so it leaves no stray
    // blank line at the top.
    if (!first) out << '\n';
    first = false;
    // The section stays open until the end of this pass of the loop, so it has to be declared
    // before Dump() for the fields to fall inside it.
    Printer::Section section(printer, path + " (" + std::string(FormatName(format)) + ", " +
                                          Dec(source.bytes.size()) + " bytes)");
    Dump(format, source, printer);
  }
  return code;
}

}  // namespace vx::dump
