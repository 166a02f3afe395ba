#ifndef VX_PLATFORM_LOCAL_CLOCK_H_
#define VX_PLATFORM_LOCAL_CLOCK_H_

#include "platform/host.h"

namespace vx {

/// Local time as the C library gives it (so TZ applies).
class LocalClock : public Clock {
 public:
  DateTime Now() override;
};

}  // namespace vx

#endif  // VX_PLATFORM_LOCAL_CLOCK_H_
