#ifndef VX_PLATFORM_LINUX_MACHINE_H_
#define VX_PLATFORM_LINUX_MACHINE_H_

#include <cstdint>

#include "platform/machine.h"

namespace vx {

/// This host seen as a PC under plain MS-DOS 5.0 with no multitasker; the
/// DOS idle call gives up the processor.
class LinuxMachine : public Machine {
 public:
  void Interrupt(std::uint8_t number, Registers& registers) override;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) override;

 private:
  std::int64_t last_yield_us_ = -1000000;
  unsigned idle_calls_ = 0;
};

}  // namespace vx

#endif  // VX_PLATFORM_LINUX_MACHINE_H_
