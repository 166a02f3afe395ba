#include "platform/linux_machine.h"

#include <sched.h>
#include <time.h>

#include "platform/dos5_machine.h"

namespace vx {
namespace {

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

void LinuxMachine::Interrupt(std::uint8_t number, Registers& registers) {
  if (number == 0x28) {
    // The DOS idle call: give the processor away, but not thousands of times
    // a second, which on a busy machine would only stretch the run; the
    // kernel shares the processor by itself in between. The programs call
    // it a few times per area, so even the clock is read only now and then.
    if (idle_calls_++ % 16 != 0) return;
    std::int64_t now = MonotonicMicroseconds();
    if (now - last_yield_us_ >= 1000) {
      sched_yield();
      last_yield_us_ = now;
    }
    return;
  }
  AnswerAsDos5(number, registers);
}

std::uint8_t LinuxMachine::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  return Dos5MemoryByte(static_cast<std::uint32_t>(segment) * 16 + offset);
}

}  // namespace vx
