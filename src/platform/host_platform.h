#ifndef VX_PLATFORM_HOST_PLATFORM_H_
#define VX_PLATFORM_HOST_PLATFORM_H_

#include "platform/platform.h"

namespace vx {

using Driver = int (*)(Platform& platform);

/// Runs a program's driver on this machine: builds the real platform,
/// picks the terminal or plain renderer for standard output, and returns
/// the driver's exit code once the screen has been finished.
int RunOnHost(int argc, char** argv, Driver driver);

}  // namespace vx

#endif  // VX_PLATFORM_HOST_PLATFORM_H_
