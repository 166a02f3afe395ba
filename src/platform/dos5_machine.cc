#include "platform/dos5_machine.h"

namespace vx {

bool AnswerAsDos5(std::uint8_t number, Registers& registers) {
  if (number != 0x21) return false;
  switch (registers.ah()) {
    case 0x30:  // version 5.0
      registers.ax = 0x0005;
      registers.bx = 0;
      registers.cx = 0;
      return true;
    case 0x35:  // get vector: nothing is hooked
      registers.es = 0;
      registers.bx = 0;
      return true;
    case 0x2B:
      // Set date: the DESQview probe's CX = 4445h is no valid year, so DOS
      // says AL = FFh (and the host's date stays untouched).
      registers.ax = static_cast<std::uint16_t>(registers.ax | 0x00FF);
      return true;
    default:
      return false;
  }
}

std::uint8_t Dos5MemoryByte(std::uint32_t address) {
  switch (address) {
    case 0x449:  // video mode
      return 3;
    case 0x44A:  // columns
      return 80;
    default:  // page offset 0, active page 0, the rest
      return 0;
  }
}

}  // namespace vx
