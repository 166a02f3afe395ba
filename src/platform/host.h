#ifndef VX_PLATFORM_HOST_H_
#define VX_PLATFORM_HOST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

/// Environment variables, the command line and the program's own file.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
  /// The running program's own path as the system passes it at start.
  virtual std::string ProgramPath() const = 0;
  virtual const std::vector<std::string>& Arguments() const = 0;
};

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

/// Local date and time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
};

/// The heap as the programs test it before they allocate.
class MemoryInfo {
 public:
  virtual ~MemoryInfo() = default;
  /// Size of the largest block that could be allocated now.
  virtual std::uint32_t LargestFreeBlock() = 0;
  /// All free memory.
  virtual std::uint32_t FreeMemory() = 0;
};

/// The interrupt from the keyboard (Ctrl-Break, Ctrl-C, SIGINT).
class BreakControl {
 public:
  virtual ~BreakControl() = default;
  /// From now on a keyboard interrupt is ignored.
  virtual void Ignore() = 0;
  /// Puts back the handling that was in place before `Ignore`.
  virtual void Restore() = 0;
};

}  // namespace vx

#endif  // VX_PLATFORM_HOST_H_
