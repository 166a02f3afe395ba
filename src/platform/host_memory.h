#ifndef VX_PLATFORM_HOST_MEMORY_H_
#define VX_PLATFORM_HOST_MEMORY_H_

#include "platform/host.h"

namespace vx {

/// The host's heap: far more than any of the programs' tests ask for.
class HostMemory : public MemoryInfo {
 public:
  std::uint32_t LargestFreeBlock() override { return kAmple; }
  std::uint32_t FreeMemory() override { return kAmple; }

 private:
  static constexpr std::uint32_t kAmple = 0x7FFFFFFF;
};

}  // namespace vx

#endif  // VX_PLATFORM_HOST_MEMORY_H_
