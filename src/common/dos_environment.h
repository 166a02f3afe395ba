#ifndef VX_COMMON_DOS_ENVIRONMENT_H_
#define VX_COMMON_DOS_ENVIRONMENT_H_

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace vx {

struct ScreenInfo {
  std::uint16_t segment = 0xB800;
  std::uint8_t columns = 80;
  std::uint16_t page_offset = 0;
  bool desqview_present = false;
  std::uint8_t desqview_major = 0, desqview_minor = 0;
};

struct DosVersionInfo {
  std::uint8_t major = 0, minor = 0;
};

/// Multitasker codes, 0 = none ... 10 = Windows NT.
using MultitaskerKind = std::uint8_t;

ScreenInfo ScreenInit(Machine& machine);
MultitaskerKind DetectMultitasker(Machine& machine);
std::uint16_t MultitaskerVersion(Machine& machine, MultitaskerKind kind);
DosVersionInfo DosVersion(Machine& machine);
void ReleaseTimeSlice(Machine& machine, MultitaskerKind kind);
/// The title box's row-4 text ("Running on MS-DOS v5.0, No MultiTasker").
std::string EnvironmentLine(Machine& machine, MultitaskerKind kind, const ScreenInfo& screen);

}  // namespace vx

#endif  // VX_COMMON_DOS_ENVIRONMENT_H_
