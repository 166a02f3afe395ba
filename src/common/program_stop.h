#ifndef VX_COMMON_PROGRAM_STOP_H_
#define VX_COMMON_PROGRAM_STOP_H_

#include <cstdint>

namespace vx {

/// Thrown to end the program with `code` after its own lines are written;
/// the frame catches it and restores the cursor and the break handling.
struct ProgramHalt {
  int code;
};

/// The run-time error stop: the frame writes "Runtime error N at L." on a
/// row of its own below the status lines and ends with N.
struct RuntimeErrorStop {
  int code;
  std::uint16_t location;
};

[[noreturn]] inline void Halt(int code) { throw ProgramHalt{code}; }
[[noreturn]] inline void RuntimeError(int code, std::uint16_t location) {
  throw RuntimeErrorStop{code, location};
}
/// An unhandled I/O result: returns on 0, else the run-time error stop.
inline void CheckIo(int code, std::uint16_t location) {
  if (code != 0) RuntimeError(code, location);
}

/// Out of heap memory.
constexpr int kHeapOverflow = 203;

/// A run that stopped on a file it could not use, before it wrote anything.
constexpr int kNothingWritten = 250;

}  // namespace vx

#endif  // VX_COMMON_PROGRAM_STOP_H_
