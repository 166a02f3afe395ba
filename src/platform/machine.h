#ifndef VX_PLATFORM_MACHINE_H_
#define VX_PLATFORM_MACHINE_H_

#include <cstdint>

namespace vx {

/// The CPU registers that the environment probes exchange with DOS, the
/// BIOS and the multitaskers.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;

  std::uint8_t al() const { return ax & 0xFF; }
  std::uint8_t ah() const { return ax >> 8; }
  std::uint8_t bl() const { return bx & 0xFF; }
  std::uint8_t bh() const { return bx >> 8; }
  std::uint8_t dl() const { return dx & 0xFF; }
  std::uint8_t dh() const { return dx >> 8; }
};

/// Software interrupts and the few bytes of PC memory the programs look at
/// (the BIOS data area, the bytes before an interrupt handler).
class Machine {
 public:
  virtual ~Machine() = default;
  virtual void Interrupt(std::uint8_t number, Registers& registers) = 0;
  virtual std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) = 0;
};

}  // namespace vx

#endif  // VX_PLATFORM_MACHINE_H_
