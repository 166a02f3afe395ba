#ifndef VX_PLATFORM_DOS5_MACHINE_H_
#define VX_PLATFORM_DOS5_MACHINE_H_

#include <cstdint>

#include "platform/machine.h"

namespace vx {

/// Answers an interrupt as a PC under plain MS-DOS 5.0 with no multitasker
/// does. Returns false for the calls such a machine leaves the registers
/// alone on (no multitasker probe answers).
bool AnswerAsDos5(std::uint8_t number, Registers& registers);

/// A byte of that machine's memory at linear `address`: the BIOS data area
/// of 80x25 colour text (mode 3) on display page 0, everything else 0.
std::uint8_t Dos5MemoryByte(std::uint32_t address);

}  // namespace vx

#endif  // VX_PLATFORM_DOS5_MACHINE_H_
