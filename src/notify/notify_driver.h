#ifndef VX_NOTIFY_NOTIFY_DRIVER_H_
#define VX_NOTIFY_NOTIFY_DRIVER_H_

#include "platform/platform.h"

namespace vx {

/// The whole program from start-up to its exit code.
int RunNotify(Platform& platform);

}  // namespace vx

#endif  // VX_NOTIFY_NOTIFY_DRIVER_H_
