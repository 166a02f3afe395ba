#ifndef VX_NOTIFY_AREA_PASS_H_
#define VX_NOTIFY_AREA_PASS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/fido_address.h"
#include "common/record.h"
#include "platform/file_system.h"

namespace vx {

/// A node address as it stands in a link slot, for comparing slots whole.
using SlotAddress = std::array<std::uint8_t, 8>;
SlotAddress ToSlotAddress(const FidoAddress& address);

/// One area block of AREAFILE.VX as far as the buffers hold it.
struct AreaBlock {
  RecordReader record;                  ///< at most 244 bytes; missing ones read as 0
  std::span<const std::uint8_t> slots;  ///< whole link slots, at most 500

  std::size_t SlotCount() const;
  /// True when a slot holds exactly this address (all four parts).
  bool Links(const SlotAddress& node) const;
  /// The bit of the area's group in a node's group set ('A' is bit 0, a
  /// lower-case letter falls on the bit of its capital); 0 when the area is
  /// never offered to nodes not linked to it.
  std::uint32_t OfferBit() const;
};

/// AREAFILE.VX read block by block from its first-block offset to its end.
/// The file is read in large pieces and the blocks taken from memory; a
/// file that fits the memory kept is read once for all passes of a node,
/// or whole in one read (ReadWhole).
///
/// A header announcing more than 244 record bytes or 500 link slots is read
/// as far as the buffers go and the rest of each block skipped. A last block
/// whose record is cut short is left out; one whose link slots are cut short
/// keeps the whole slots it has.
class AreaPass {
 public:
  static constexpr std::size_t kRecordBuffer = 244;
  static constexpr std::size_t kSlotBuffer = 500;
  /// Up to this many bytes of blocks stay in memory between passes.
  static constexpr std::size_t kKeep = 32 << 20;

  /// `buffer` is memory to work in, kept by the caller from node to node.
  AreaPass(std::unique_ptr<File> file, std::vector<std::uint8_t>& buffer);

  /// Reads the three header words at the start of the file.
  void ReadHeader();
  /// In place of ReadHeader: the whole file in one read when it fits the
  /// memory kept; false, nothing read, when it does not or its size is unknown.
  [[nodiscard]] bool ReadWhole();
  /// The version of the open file (see File::Version).
  [[nodiscard]] int Version(FileVersion* version);
  std::uint16_t first_block() const { return first_block_; }
  std::uint16_t record_length() const { return record_length_; }
  std::uint16_t link_slots() const { return link_slots_; }

  /// Goes back to the first block; reads again only what is not in memory.
  void Start();
  /// The next block; false after the last.
  bool Next(AreaBlock* block);

  void Close();

 private:
  /// Makes `need` bytes from the current block on available, or all up to
  /// the end of the file.
  void Fill(std::size_t need);

  std::unique_ptr<File> file_;
  std::uint16_t first_block_ = 0, record_length_ = 0, link_slots_ = 0;
  std::vector<std::uint8_t>& buffer_;
  std::size_t base_ = 0;             ///< where the first block is in the buffer
  std::size_t begin_ = 0, end_ = 0;  ///< unread bytes of the buffer
  bool read_ = false;                ///< a pass has begun
  bool at_end_ = false;              ///< the end of the file is in the buffer
  bool discarded_ = false;           ///< blocks of this pass were dropped from the buffer
};

}  // namespace vx

#endif  // VX_NOTIFY_AREA_PASS_H_
