#ifndef VX_PLATFORM_BYTE_BUFFER_H_
#define VX_PLATFORM_BYTE_BUFFER_H_

#include <cstddef>
#include <cstdint>

namespace vx {

/// Zeroed bytes for a whole file held in memory. Buffers of a megabyte and
/// more come straight from the system, in large pages where it offers them:
/// the first touch of a few megabytes in small pages costs more than reading
/// the file into them. Only the pages touched take memory.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  /// Throws std::bad_alloc when the memory is not there.
  explicit ByteBuffer(std::size_t size);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  ///< null when the bytes came from the heap
  std::size_t mapped_ = 0;
};

}  // namespace vx

#endif  // VX_PLATFORM_BYTE_BUFFER_H_
