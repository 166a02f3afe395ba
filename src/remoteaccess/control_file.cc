#include "remoteaccess/control_file.h"

#include <algorithm>

#include "common/crc.h"
#include "common/dos_paths.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "common/text_file.h"

namespace vx {
namespace {

constexpr std::size_t kMaxWords = 15;
constexpr std::size_t kMaxWordLength = 80;
constexpr int kControlFileError = 255;

// Word n (1-based) of a line; a missing word is the empty text.
std::string_view Word(const std::vector<std::string>& words, std::size_t n) {
  return n >= 1 && n <= words.size() ? std::string_view(words[n - 1]) : std::string_view();
}

std::uint16_t Number(const std::vector<std::string>& words, std::size_t n) {
  return Num16(Word(words, n));
}

// The group table entry a group word selects, or null for a word that
// names none (only "-" and the letters have an entry that is ever used).
GroupSetting* SelectGroup(ControlSettings& settings, std::string_view word) {
  if (word == "-") return &settings.groups[0];
  if (word.empty()) return nullptr;
  int index = static_cast<std::uint8_t>(word[0]) - 64;
  if (index < 1 || index >= ControlSettings::kGroupEntries) return nullptr;
  return &settings.groups[static_cast<std::size_t>(index)];
}

void ReadFlagWords(const std::vector<std::string>& words, std::size_t first,
                   std::array<std::uint8_t, 4>* flags, std::array<std::uint8_t, 4>* not_flags) {
  for (std::size_t set = 0; set < 4; ++set) {
    FlagBytes bytes = FlagWord(Word(words, first + set));
    (*flags)[set] = bytes.flags;
    (*not_flags)[set] = bytes.not_flags;
  }
}

class LineReader {
 public:
  LineReader(Frame& frame, ControlSettings& settings) : frame_(frame), settings_(settings) {}

  bool Accept(const std::vector<std::string>& words) {
    const std::string_view keyword = Word(words, 1);
    const std::size_t count = words.size();
    if (keyword == "SORTBYGROUP") {
      settings_.sort_by_group = true;
      return true;
    }
    if (keyword == "GROUP") {
      if (count != 12) return Refuse("Not enough parameters used.");
      if (GroupSetting* group = SelectGroup(settings_, Word(words, 2))) {
        group->marker = static_cast<std::uint16_t>(group - settings_.groups.data());
        group->sysop_security = Number(words, 3);
        group->read_security = Number(words, 4);
        group->write_security = Number(words, 5);
        group->group_number = Number(words, 6);
        for (std::size_t k = 0; k < 3; ++k) group->alternate_groups[k] = Number(words, 7 + k);
        group->yes_switch = Word(words, 10) == "YES" ? 1 : 0;
        group->jam_start_board = Number(words, 11);
        group->linked_board = Number(words, 12);
      }
      return true;
    }
    if (keyword == "SYSOPFLAGS") {
      if (count != 5) return Refuse("Not enough parameters used.");
      ReadFlagWords(words, 2, &settings_.sysop_flags, &settings_.sysop_not_flags);
      return true;
    }
    if (keyword == "FLAGS") {
      // A short FLAGS line is only a warning: its missing words set no bits.
      if (count != 10) Message("Not enough parameters used.");
      if (GroupSetting* group = SelectGroup(settings_, Word(words, 2))) {
        group->flags_given = 1;
        ReadFlagWords(words, 3, &group->read_flags, &group->read_not_flags);
        ReadFlagWords(words, 7, &group->write_flags, &group->write_not_flags);
      }
      return true;
    }
    if (keyword == "STRIPFIRST") {
      if (count < 2) return Refuse("Not enough parameters used.");
      settings_.strip_prefixes.emplace_back(Word(words, 2).substr(0, ControlSettings::kMaxPrefix));
      return true;
    }
    if (keyword == "EXCLUDEGROUPS") {
      if (count < 2) return Refuse("Not enough parameters used with Excludegroups.");
      settings_.excluded_groups = Word(words, 2);
      return true;
    }
    if (keyword == "ALTAKA") {
      if (count < 3) return Refuse("Not enough parameters used with AltAka.");
      return true;
    }
    if (keyword == "MESSAGEPATH") return count >= 2 && SetPath(Word(words, 2), &settings_.message_path);
    if (keyword == "SYSTEMPATH") return count >= 2 && SetPath(Word(words, 2), &settings_.system_path);
    if (keyword == "AREATAG") {
      if (count < 10) return false;
      AreaOverride area;
      area.tag_crc = UpperCrc32(Word(words, 2));
      area.group_number = Number(words, 3);
      for (std::size_t k = 0; k < 3; ++k) area.alternate_groups[k] = Number(words, 4 + k);
      area.yes_switch = Word(words, 7) == "YES" ? 1 : 0;
      area.handling = Word(words, 8).substr(0, 6);
      area.option_mask = Word(words, 9).substr(0, 8);
      area.read_security = Number(words, 10);
      area.write_security = Number(words, 11);
      settings_.overrides.push_back(std::move(area));
      return true;
    }
    return false;
  }

 private:
  void Message(std::string_view text) { frame_.StatusLine(text, colour::kLightRed); }

  bool Refuse(std::string_view text) {
    Message(text);
    return false;
  }

  bool SetPath(std::string_view word, std::string* path) {
    *path = NormaliseDir(word);
    if (DirectoryExists(frame_.platform().files, *path)) return true;
    return Refuse("Directorie " + *path + " does not exist.");
  }

  Frame& frame_;
  ControlSettings& settings_;
};

[[noreturn]] void LineError(Frame& frame, std::uint16_t line_number) {
  frame.WriteAt(1, frame.status_row, "Error reading control file line: " + Dec(line_number),
                colour::kLightRed, colour::kBlack);
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row + 1);
  Halt(kControlFileError);
}

}  // namespace

ControlSettings::ControlSettings() { groups[0].marker = 0; }

FlagBytes FlagWord(std::string_view word) {
  FlagBytes bytes;
  for (std::size_t i = 0; i < 8 && i < word.size(); ++i) {
    auto bit = static_cast<std::uint8_t>(1u << i);
    char c = UpperChar(word[i]);
    if (c == 'X') bytes.flags |= bit;
    if (c == 'O') bytes.not_flags |= bit;
  }
  return bytes;
}

std::vector<std::string> ControlLineWords(std::string_view line) {
  std::string text(line.substr(0, kMaxText));
  for (char& c : text)
    if (c >= 6 && c <= 9) c = ' ';
  text = UpperStr(text);
  // A comment runs from '{' to the end of the line; no '}' is needed.
  if (std::size_t brace = text.find('{'); brace != std::string::npos) text.erase(brace);
  std::vector<std::string> words;
  std::size_t i = 0;
  while (words.size() < kMaxWords) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(i, std::min(end - i, kMaxWordLength)));
    i = end;
  }
  return words;
}

void ReadControlFile(Frame& frame, ControlSettings* settings) {
  Platform& platform = frame.platform();
  const std::string path = ProgramDirectory(platform) + "VX2RA.CTL";
  TextFileReader reader;
  if (reader.Open(platform.files, path) != 0) {
    frame.StatusLine("Control file " + path + "does not exist", colour::kLightRed);
    frame.SetCursor(1, frame.status_row);
    frame.ShowCursor();
    Halt(kControlFileError);
  }
  frame.StatusLine("Reading " + ToSlashes(path), colour::kCyan);

  *settings = ControlSettings();
  LineReader lines(frame, *settings);
  std::string line;
  while (reader.ReadLine(&line)) {
    ++settings->line_number;
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';') continue;
    const std::vector<std::string> words = ControlLineWords(line);
    // A line of nothing but a '{' comment reads like an empty one.
    if (words.empty()) continue;
    if (!lines.Accept(words)) LineError(frame, settings->line_number);
  }
}

}  // namespace vx
