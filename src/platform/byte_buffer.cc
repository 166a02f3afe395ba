#include "platform/byte_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace vx {
namespace {

constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

// Fast path: buffers of a megabyte and more mapped in large pages. They
// must read as zeros and behave as `new std::uint8_t[size]()` would;
// ByteBufferTest.HoldsZeroedWritableBytesOfEverySize holds them to that on
// both sides of the threshold. Each fresh small page costs a fault of about
// 1.5 us here: the first touch of 6 MiB took 0.36 ms against 2.46 ms from
// new[] (fresh processes, 24 Dec 2026); part of the converters' 9.5/13.5/
// 12.6 -> 6.3/9.4/8.6 ms (bench/README.md). Benchmark (scripts/bench)
// before changing it.
ByteBuffer::ByteBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  if (size < kMappedFrom) {
    data_ = new std::uint8_t[size]();
    return;
  }
  // Large pages need an aligned start: map a page more and trim.
  const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  if (rounded < size) throw std::bad_alloc();
  const std::size_t total = rounded + kLargePage;
  void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::uint8_t*>(mapped);
  const std::size_t lead = (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) %
                           kLargePage;
  if (lead > 0) munmap(start, lead);
  munmap(start + lead + rounded, kLargePage - lead);
  mapping_ = start + lead;
  mapped_ = rounded;
  data_ = start + lead;
  // A hint: without large pages the buffer works all the same.
  madvise(mapping_, mapped_, MADV_HUGEPAGE);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)), mapped_(std::exchange(other.mapped_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { Release(); }

void ByteBuffer::Release() {
  if (mapping_) {
    munmap(mapping_, mapped_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
  mapping_ = nullptr;
  mapped_ = 0;
}

}  // namespace vx
