#ifndef VX_REMOTEACCESS_RA_DRIVER_H_
#define VX_REMOTEACCESS_RA_DRIVER_H_

#include "platform/platform.h"

namespace vx {

/// The whole program from start-up to its exit code.
int RunRemoteAccess(Platform& platform);

}  // namespace vx

#endif  // VX_REMOTEACCESS_RA_DRIVER_H_
