#ifndef VX_FRONTDOOR_FD_DRIVER_H_
#define VX_FRONTDOOR_FD_DRIVER_H_

#include "platform/platform.h"

namespace vx {

/// The whole program from start-up to its exit code.
int RunFrontDoor(Platform& platform);

}  // namespace vx

#endif  // VX_FRONTDOOR_FD_DRIVER_H_
