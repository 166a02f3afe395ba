#ifndef VX_PLATFORM_PLATFORM_H_
#define VX_PLATFORM_PLATFORM_H_

#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace vx {

/// Everything a program reaches outside itself. The real one stands in for
/// DOS on the host; tests build one from in-memory parts.
struct Platform {
  FileSystem& files;
  Screen& screen;
  Machine& machine;
  Environment& environment;
  Clock& clock;
  MemoryInfo& memory;
  BreakControl& breaks;
};

}  // namespace vx

#endif  // VX_PLATFORM_PLATFORM_H_
