/*
 * Fills a buffer by repeated reads, because one read may deliver fewer bytes than asked for.
 */
#include "common/file_io.h"

#include "common/program_stop.h"

namespace vx {

std::size_t ReadUpTo(File& file, void* buffer, std::size_t size, std::uint16_t location) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    std::size_t got = 0;
    CheckIo(file.Read(bytes + total, size - total, &got), location);
    // No bytes without an error means end of file.
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace vx
