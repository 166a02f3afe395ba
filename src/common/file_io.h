#ifndef VX_COMMON_FILE_IO_H_
#define VX_COMMON_FILE_IO_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace vx {

/// Reads until `size` bytes came or the file ends; returns the count. A read
/// error ends the run with the run-time error stop at `location`.
std::size_t ReadUpTo(File& file, void* buffer, std::size_t size, std::uint16_t location);

}  // namespace vx

#endif  // VX_COMMON_FILE_IO_H_
