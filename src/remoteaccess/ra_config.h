#ifndef VX_REMOTEACCESS_RA_CONFIG_H_
#define VX_REMOTEACCESS_RA_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fido_address.h"
#include "common/record.h"
#include "formats/config_ra.h"
#include "platform/platform.h"
#include "remoteaccess/control_file.h"

namespace vx {

class Frame;

/// What the BBS's installation told us.
struct RaSystem {
  std::array<std::uint8_t, config_ra::kSize> config{};  ///< RaConfig
  bool version1 = false;                                ///< RaVersion1
  int error_code = 0;
  std::string error_text;

  RecordReader Config() const { return RecordReader(config.data(), config.size()); }
};

/// The directories of a search list: ':' or ';' between them, a leading
/// "X:" kept as a drive, empty entries dropped.
std::vector<std::string> SearchPathEntries(std::string_view list);

/// Completes the system and message paths of `settings`.
void LocateRaSystem(Platform& platform, ControlSettings* settings);

/// LocateRaSystem, then reads CONFIG.RA into `ra`; a failed open is left in
/// ra->error_code / error_text, a failed read or close stops the run.
void ReadRaConfig(Platform& platform, ControlSettings* settings, RaSystem* ra);

/// Position 0..9 of the first address table entry equal to `address`, 99
/// when there is none.
int RaAddressIndex(const RaSystem& ra, const FidoAddress& address);

/// The status line after ReadRaConfig: the version line, or the error text
/// and the halt with the error code.
void ReportRaConfig(Frame& frame, const ControlSettings& settings, const RaSystem& ra);

/// Full expansion of a directory text (empty = current directory), ending
/// in a separator.
std::string ExpandDirectory(FileSystem& files, std::string_view directory);

}  // namespace vx

#endif  // VX_REMOTEACCESS_RA_CONFIG_H_
