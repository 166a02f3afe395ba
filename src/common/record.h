#ifndef VX_COMMON_RECORD_H_
#define VX_COMMON_RECORD_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/fido_address.h"

namespace vx {

/// A little-endian number of type T at a fixed offset of a record.
template <typename T>
struct Field {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
  std::size_t offset;
};

/// A fixed-width character field; its text ends at the first NUL or at the
/// width.
struct TextField {
  std::size_t offset;
  std::size_t width;
};

/// A counted text: a length byte, then at most `capacity` characters.
struct CountedField {
  std::size_t offset;
  std::size_t capacity;
};

/// Four int16: zone, net, node, point.
struct AddressField {
  std::size_t offset;
};

/// The offset just past a field: the layouts check their sizes with these.
template <typename T>
constexpr std::size_t End(Field<T> field) { return field.offset + sizeof(T); }
constexpr std::size_t End(TextField field) { return field.offset + field.width; }
constexpr std::size_t End(CountedField field) { return field.offset + 1 + field.capacity; }
constexpr std::size_t End(AddressField field) { return field.offset + 8; }

/// Bounds-checked reads of a record in a byte buffer. Bytes past the end of
/// the buffer read as zero.
class RecordReader {
 public:
  RecordReader() = default;
  RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  RecordReader(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  std::uint8_t Byte(std::size_t offset) const {
    return offset < bytes_.size() ? bytes_[offset] : 0;
  }

  template <typename T>
  T Get(Field<T> field) const {
    std::uint32_t v = 0;
    if (Within(field.offset, sizeof(T)) == sizeof(T)) {
      // Checked once: the byte loads fold into one.
      const std::uint8_t* p = bytes_.data() + field.offset;
      for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    } else {
      for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint32_t>(Byte(field.offset + i)) << (8 * i);
    }
    return static_cast<T>(v);
  }

  /// The text of a fixed-width field, up to its first NUL.
  std::string Text(TextField field) const {
    const std::size_t n = Within(field.offset, field.width);
    if (n == 0) return std::string();
    const char* p = reinterpret_cast<const char*>(bytes_.data() + field.offset);
    const void* nul = std::memchr(p, 0, n);
    return std::string(p, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : n);
  }

  /// The raw bytes of a field, NULs included, zeros past the buffer.
  std::string Raw(std::size_t offset, std::size_t width) const {
    std::string out(width, '\0');
    if (const std::size_t n = Within(offset, width); n > 0)
      std::memcpy(out.data(), bytes_.data() + offset, n);
    return out;
  }

  std::string Counted(CountedField field) const {
    std::size_t n = Byte(field.offset);
    if (n > field.capacity) n = field.capacity;
    return Raw(field.offset + 1, n);
  }

  FidoAddress Address(AddressField field) const {
    return {Get(Field<std::int16_t>{field.offset}), Get(Field<std::int16_t>{field.offset + 2}),
            Get(Field<std::int16_t>{field.offset + 4}), Get(Field<std::int16_t>{field.offset + 6})};
  }

  /// How many of the `width` bytes from `offset` on lie in the buffer.
  std::size_t Within(std::size_t offset, std::size_t width) const {
    return offset < bytes_.size() ? std::min(width, bytes_.size() - offset) : 0;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

/// Bounds-checked writes into a record in a byte buffer. Writes past the end
/// of the buffer are dropped.
class RecordWriter : public RecordReader {
 public:
  RecordWriter(std::span<std::uint8_t> bytes) : RecordReader(bytes), out_(bytes) {}
  RecordWriter(std::uint8_t* data, std::size_t size) : RecordWriter(std::span(data, size)) {}

  void SetByte(std::size_t offset, std::uint8_t value) {
    if (offset < out_.size()) out_[offset] = value;
  }

  template <typename T>
  void Set(Field<T> field, T value) {
    auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      SetByte(field.offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
  }

  /// Zero-fills the field, then stores at most `width` characters.
  void SetText(TextField field, std::string_view text) {
    Fill(field.offset, field.width, 0);
    SetRaw(field.offset, text.substr(0, field.width));
  }

  void SetRaw(std::size_t offset, std::string_view bytes) {
    if (const std::size_t n = Within(offset, bytes.size()); n > 0)
      std::memcpy(out_.data() + offset, bytes.data(), n);
  }

  void SetCounted(CountedField field, std::string_view text) {
    text = text.substr(0, field.capacity);
    SetByte(field.offset, static_cast<std::uint8_t>(text.size()));
    SetRaw(field.offset + 1, text);
  }

  void Fill(std::size_t offset, std::size_t width, std::uint8_t value) {
    if (const std::size_t n = Within(offset, width); n > 0) std::memset(out_.data() + offset, value, n);
  }

  void SetAddress(AddressField field, const FidoAddress& a) {
    Set(Field<std::int16_t>{field.offset}, a.zone);
    Set(Field<std::int16_t>{field.offset + 2}, a.net);
    Set(Field<std::int16_t>{field.offset + 4}, a.node);
    Set(Field<std::int16_t>{field.offset + 6}, a.point);
  }

 private:
  std::span<std::uint8_t> out_;
};

}  // namespace vx

#endif  // VX_COMMON_RECORD_H_
