#include "platform/linux_machine.h"

#include <sched.h>

#include "platform/dos5_machine.h"

namespace vx {

void LinuxMachine::Interrupt(std::uint8_t number, Registers& registers) {
  if (number == 0x28) {
    sched_yield();
    return;
  }
  AnswerAsDos5(number, registers);
}

std::uint8_t LinuxMachine::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  return Dos5MemoryByte(static_cast<std::uint32_t>(segment) * 16 + offset);
}

}  // namespace vx
