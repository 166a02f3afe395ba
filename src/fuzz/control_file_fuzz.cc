// VX2RA.CTL beside the program, read line by line into the settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "fuzz/fuzz_input.h"
#include "remoteaccess/control_file.h"

using namespace vx;

namespace {

// The driver handed to RunProgram: it reads the control file and checks that lengths and group
// markers keep within their limits, whatever the file held.
int ReadOnly(Frame& frame) {
  ControlSettings settings;
  ReadControlFile(frame, &settings);
  for (const std::string& prefix : settings.strip_prefixes) {
    if (prefix.size() > ControlSettings::kMaxPrefix) __builtin_trap();
  }
  for (const AreaOverride& o : settings.overrides) {
    if (o.handling.size() > 6 || o.option_mask.size() > 8) __builtin_trap();
  }
  for (int g = 0; g < ControlSettings::kGroupEntries; ++g) {
    const GroupSetting& group = settings.groups[static_cast<std::size_t>(g)];
    // A defined group carries its own index as marker, so entry 5 must hold 5; the marker of an
    // undefined group is not looked at.
    if (group.Defined() && group.marker != g) __builtin_trap();
  }
  return 0;
}

// The words as matched: upper case, no blanks, no comment, bounded.
void CheckWords(std::string_view line) {
  const std::vector<std::string> words = ControlLineWords(line);
  if (words.size() > 15) __builtin_trap();
  for (const std::string& word : words) {
    if (word.empty() || word.size() > 80) __builtin_trap();
    for (char c : word) {
      if (c == ' ' || c == '{' || (c >= 'a' && c <= 'z')) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  // i goes one past the last byte so that a final line without a line end is checked as well. CR
  // and LF each end a line, so "A", CR, LF, "B" gives "A", an empty line and "B".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      CheckWords(std::string_view(text).substr(start, i - start));
      start = i + 1;
    }
  }
  fuzz::World world("VX2RA");
  world.Put("/c/BIN/VX2RA.CTL", text);
  // The lambda captures nothing because World::Run takes a plain function pointer.
  const int code = world.Run([](Platform& p) { return RunProgram(p, ProgramKind::kRemoteAccess, ReadOnly); });
  // ReadOnly itself returns only 0, so 255 means that the run ended before its return.
  if (code != 0 && code != 255) __builtin_trap();
  return 0;
}
