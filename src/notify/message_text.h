#ifndef VX_NOTIFY_MESSAGE_TEXT_H_
#define VX_NOTIFY_MESSAGE_TEXT_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vx {

/// Memory for the bytes of one message at a time, kept from message to
/// message. It only grows, so that a run of thousands of messages fills it
/// again and again without allocating.
class MessageText {
 public:
  void Clear() { size_ = 0; }
  void Append(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  /// Room for `n` bytes after the text, not yet part of it.
  char* Room(std::size_t n) {
    if (memory_.size() < size_ + n) memory_.resize(std::max(2 * memory_.size(), size_ + n));
    return memory_.data() + size_;
  }
  /// Makes the first `n` bytes of the room part of the text.
  void Advance(std::size_t n) { size_ += n; }
  std::string_view view() const { return std::string_view(memory_.data(), size_); }

 private:
  std::string memory_;
  std::size_t size_ = 0;
};

}  // namespace vx

#endif  // VX_NOTIFY_MESSAGE_TEXT_H_
