#ifndef VX_INTERMAIL_IM_DRIVER_H_
#define VX_INTERMAIL_IM_DRIVER_H_

#include "platform/platform.h"

namespace vx {

/// The whole program from start-up to its exit code.
int RunInterMail(Platform& platform);

}  // namespace vx

#endif  // VX_INTERMAIL_IM_DRIVER_H_
