#ifndef VX_VXDUMP_DUMP_FIXTURE_H_
#define VX_VXDUMP_DUMP_FIXTURE_H_

// Test support: runs vxdump on files in memory and finds labelled values
// in what it printed. Expected texts are spelt out from the fixture values
// here, not with the printer's own helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fido_address.h"
#include "testing/fake_platform.h"
#include "vxdump/command.h"

namespace vx::dump {

inline std::string AddressText(const FidoAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

inline std::string HexText(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

inline std::string InQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

/// What one run printed, split into lines.
struct Printed {
  std::vector<std::string> lines;

  /// The value of the first line labelled `label` ("label   : value").
  std::optional<std::string> Value(std::string_view label) const {
    for (const std::string& line : lines) {
      std::string_view rest = line;
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      if (!rest.starts_with(label)) continue;
      rest.remove_prefix(label.size());
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      if (rest.starts_with(": ")) return std::string(rest.substr(2));
    }
    return std::nullopt;
  }

  /// The lines inside the section headed `heading` + ":".
  Printed Section(std::string_view heading) const {
    Printed inside;
    const std::string head = std::string(heading) + ":";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t indent = lines[i].find_first_not_of(' ');
      if (indent == std::string::npos || lines[i].substr(indent) != head) continue;
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        if (lines[j].find_first_not_of(' ') <= indent) break;
        inside.lines.push_back(lines[j]);
      }
      break;
    }
    return inside;
  }

  /// The lines holding "warning: ", without the indentation.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (const std::size_t at = line.find("warning: "); at != std::string::npos)
        out.push_back(line.substr(at + 9));
    return out;
  }

  bool Has(std::string_view trimmed) const {
    for (const std::string& line : lines) {
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent != std::string::npos && std::string_view(line).substr(indent) == trimmed)
        return true;
    }
    return false;
  }
};

class DumpTest : public ::testing::Test {
 protected:
  static constexpr const char* kDir = "/work/cfg/";

  void Add(const std::string& name, std::vector<std::uint8_t> bytes) {
    files.AddFile(kDir + name, std::move(bytes));
  }

  /// Runs vxdump; `printed` and `errors` then hold its output.
  int Run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int code = RunVxDump(arguments, files, out, err);
    printed = Split(out.str());
    errors = err.str();
    return code;
  }

  /// Runs vxdump on one file of kDir and expects it printed.
  Printed Dump(const std::string& name, std::vector<std::string> options = {}) {
    options.push_back(kDir + name);
    EXPECT_EQ(Run(options), kExitPrinted) << errors;
    return printed;
  }

  static Printed Split(const std::string& text) {
    Printed p;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) p.lines.push_back(line);
    return p;
  }

  testing::MemoryFileSystem files;
  Printed printed;
  std::string errors;
};

}  // namespace vx::dump

#endif  // VX_VXDUMP_DUMP_FIXTURE_H_
