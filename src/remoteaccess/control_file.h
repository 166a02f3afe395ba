#ifndef VX_REMOTEACCESS_CONTROL_FILE_H_
#define VX_REMOTEACCESS_CONTROL_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Frame;

/// One RemoteAccess flag set: bit i-1 for flag i.
struct FlagBytes {
  std::uint8_t flags = 0;      ///< 'X': flag required
  std::uint8_t not_flags = 0;  ///< 'O': flag must be off
};

/// The flag and not-flag bytes of an 8-character flag word.
FlagBytes FlagWord(std::string_view word);

/// What a GROUP (and FLAGS) line says about one group.
struct GroupSetting {
  std::uint16_t marker = 999;  ///< the entry's own index once a GROUP line set it
  std::array<std::uint16_t, 3> alternate_groups{};
  std::uint8_t yes_switch = 0;
  std::uint16_t group_number = 0;
  std::uint16_t read_security = 0;
  std::uint16_t write_security = 0;
  std::uint16_t sysop_security = 0;
  std::array<std::uint8_t, 4> read_flags{};
  std::array<std::uint8_t, 4> write_flags{};
  std::array<std::uint8_t, 4> read_not_flags{};
  std::array<std::uint8_t, 4> write_not_flags{};
  std::uint8_t flags_given = 0;
  std::uint16_t jam_start_board = 0;
  std::uint16_t linked_board = 0;

  bool Defined() const { return marker < 99; }
};

/// Settings of one AREATAG line.
struct AreaOverride {
  std::uint32_t tag_crc = 0;
  std::uint16_t group_number = 0;
  std::array<std::uint16_t, 3> alternate_groups{};
  std::uint8_t yes_switch = 0;
  std::string handling;     ///< at most 6 characters
  std::string option_mask;  ///< at most 8 characters
  std::uint16_t read_security = 0;
  std::uint16_t write_security = 0;
};

/// Everything VX2RA.CTL says.
struct ControlSettings {
  static constexpr int kGroupEntries = 51;  ///< 0 = default ("-"), 1..26 = 'A'..'Z'
  static constexpr std::size_t kMaxPrefix = 40;

  ControlSettings();

  bool sort_by_group = false;  ///< kept, never used
  std::array<std::uint8_t, 4> sysop_flags{};
  std::array<std::uint8_t, 4> sysop_not_flags{};
  std::array<GroupSetting, kGroupEntries> groups;
  std::vector<std::string> strip_prefixes;  ///< StripPrefixes, in file order
  std::vector<AreaOverride> overrides;      ///< in file order
  std::string excluded_groups;
  std::string message_path;  ///< directory form, empty = not given
  std::string system_path;   ///< directory form, empty = not given
  std::uint16_t line_number = 0;
};

/// The words of a control-file line as they are matched: control characters
/// 6..9 made blanks, upper-cased, cut at '{', at most 15 words of at most 80
/// characters.
std::vector<std::string> ControlLineWords(std::string_view line);

/// Reads VX2RA.CTL beside the program into `settings`; halts with 255 at
/// the first line that is not accepted or when the file is missing.
void ReadControlFile(Frame& frame, ControlSettings* settings);

}  // namespace vx

#endif  // VX_REMOTEACCESS_CONTROL_FILE_H_
