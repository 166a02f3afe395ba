/*
 * Walks the area blocks of an open file through a buffer the caller owns. ReadHeader or ReadWhole
 * must come first, since Start and Next rely on the header words they store. Start rewinds, in
 * memory if all blocks are still there and by a seek otherwise; Next then has Fill supply the
 * bytes and hands out views into the buffer. Such a view holds only until a later call moves or
 * refills the buffer.
 */
#include "notify/area_pass.h"

#include <algorithm>
#include <cstring>

#include "common/program_stop.h"
#include "formats/area_file.h"

namespace vx {
namespace {

constexpr std::uint16_t kHeaderSeekLocation = 0x0321;
constexpr std::uint16_t kHeaderReadLocation = 0x0322;
constexpr std::uint16_t kSeekLocation = 0x0323;
constexpr std::uint16_t kReadLocation = 0x0324;
constexpr std::uint16_t kCloseLocation = 0x0325;

constexpr std::size_t kHeaderRead = 244;
// Fill makes room for at least this much behind the bytes it holds, so that many small blocks
// share one read.
constexpr std::size_t kChunk = 1 << 20;

}  // namespace

SlotAddress ToSlotAddress(const FidoAddress& address) {
  SlotAddress bytes{};
  RecordWriter(bytes.data(), bytes.size()).SetAddress(area_link::kAddress, address);
  return bytes;
}

std::size_t AreaBlock::SlotCount() const { return slots.size() / area_link::kSize; }

bool AreaBlock::Links(const SlotAddress& node) const {
  // The four parts compared at once as the eight bytes they are stored in.
  static_assert(sizeof(SlotAddress) == sizeof(std::uint64_t));
  std::uint64_t wanted;
  // Copied because a slot may start at any alignment in the buffer. Both sides are loaded alike,
  // so the byte order of the machine does not matter.
  std::memcpy(&wanted, node.data(), sizeof wanted);
  const std::size_t at = area_link::kAddress.offset;
  for (std::size_t i = 0; i + area_link::kSize <= slots.size(); i += area_link::kSize) {
    std::uint64_t slot;
    std::memcpy(&slot, slots.data() + i + at, sizeof slot);
    if (slot == wanted) return true;
  }
  return false;
}

std::uint32_t AreaBlock::OfferBit() const {
  namespace ar = area_record;
  if (record.Get(ar::kOptions) & ar::kOptionNotOffered) return 0;
  if (record.Get(ar::kOptions2) & ar::kOption2NotOffered) return 0;
  // 'C' (67) gives bit 2, and 'c' (99) gives 34 % 32 = 2 as well. A value below 65 wraps around:
  // 49 gives bit 16, so the shift stays within 0 to 31.
  return std::uint32_t{1} << ((unsigned{record.Get(ar::kGroup)} - 65u) % 32u);
}

AreaPass::AreaPass(std::unique_ptr<File> file, std::vector<std::uint8_t>& buffer)
    : file_(std::move(file)), buffer_(buffer) {}

void AreaPass::ReadHeader() {
  std::uint8_t header[kHeaderRead] = {};
  std::size_t total = 0;
  CheckIo(file_->Seek(0), kHeaderSeekLocation);
  // A read may bring less than asked, so this goes on until the buffer is full or the file ends.
  while (total < kHeaderRead) {
    std::size_t got = 0;
    CheckIo(file_->Read(header + total, kHeaderRead - total, &got), kHeaderReadLocation);
    if (got == 0) break;
    total += got;
  }
  RecordReader words(header, total);
  first_block_ = words.Get(area_file_header::kFirstBlock);
  record_length_ = words.Get(area_file_header::kRecordLength);
  link_slots_ = words.Get(area_file_header::kLinkSlots);
}

bool AreaPass::ReadWhole() {
  std::uint64_t size = 0;
  if (file_->Size(&size) != 0 || size > kKeep) return false;
  CheckIo(file_->Seek(0), kHeaderSeekLocation);
  // The buffer only grows and may hold bytes of an earlier, longer file behind this one; end_, not
  // its size, marks what is valid.
  if (buffer_.size() < size) buffer_.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  // Exactly the size asked: a read past the end would only come back empty.
  if (size > 0) CheckIo(file_->Read(buffer_.data(), size, &got), kHeaderReadLocation);
  RecordReader words(buffer_.data(), std::min(got, kHeaderRead));
  first_block_ = words.Get(area_file_header::kFirstBlock);
  record_length_ = words.Get(area_file_header::kRecordLength);
  link_slots_ = words.Get(area_file_header::kLinkSlots);
  // A first-block offset past the end is drawn back to it: 60000 in a file of 1000 bytes makes
  // begin_ and end_ both 1000, and Next finds nothing.
  base_ = begin_ = std::min<std::size_t>(first_block_, got);
  end_ = got;
  // The state a completed pass leaves, so that Start only rewinds and does not touch the file.
  read_ = at_end_ = true;
  discarded_ = false;
  return true;
}

int AreaPass::Version(FileVersion* version) { return file_->Version(version); }

void AreaPass::Start() {
  // A pass that stopped early or dropped blocks does not have them all in memory. base_ is 0 after
  // reading through Fill, but the first-block offset after ReadWhole.
  if (read_ && at_end_ && !discarded_) {
    begin_ = base_;
    return;
  }
  CheckIo(file_->Seek(first_block_), kSeekLocation);
  read_ = true;
  base_ = begin_ = end_ = 0;
  at_end_ = discarded_ = false;
}

void AreaPass::Fill(std::size_t need) {
  if (end_ - begin_ >= need || at_end_) return;
  // Blocks already handed out are dropped only when the buffer would otherwise outgrow kKeep;
  // until then they stay for the next pass. After the move the first block is gone, which
  // discarded_ tells Start.
  if (begin_ > 0 && end_ + kChunk > kKeep) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    discarded_ = true;
  }
  const std::size_t size = std::max(end_ + kChunk, begin_ + need);
  if (buffer_.size() < size) buffer_.resize(std::max(size, 2 * buffer_.size()));
  while (end_ - begin_ < need) {
    std::size_t got = 0;
    CheckIo(file_->Read(buffer_.data() + end_, buffer_.size() - end_, &got), kReadLocation);
    if (got == 0) {
      at_end_ = true;
      return;
    }
    end_ += got;
  }
}

bool AreaPass::Next(AreaBlock* block) {
  const std::size_t record = record_length_;
  const std::size_t slot_bytes = std::size_t{link_slots_} * area_link::kSize;
  // Blocks of no bytes would never reach the end of the file.
  if (record + slot_bytes == 0) return false;
  Fill(record + slot_bytes);
  // With 244 record bytes and two slots of 9, a block takes 262 bytes; if 253 are left, the record
  // and (253 - 244) / 9 = 1 slot are handed out.
  const std::size_t available = std::min(end_ - begin_, record + slot_bytes);
  if (available < record || available == 0) return false;
  const std::uint8_t* at = buffer_.data() + begin_;
  block->record = RecordReader(at, std::min(record, kRecordBuffer));
  const std::size_t whole_slots = std::min((available - record) / area_link::kSize, kSlotBuffer);
  block->slots = std::span<const std::uint8_t>(at + record, whole_slots * area_link::kSize);
  // Moves on by the block's full length, not by the clipped views; otherwise the next block would
  // start inside the rest of an overlong one.
  begin_ += available;
  return true;
}

void AreaPass::Close() {
  if (!file_) return;
  int code = file_->Close();
  // Dropped before the code is checked, so a failed close is not tried twice and a second call
  // does nothing.
  file_.reset();
  CheckIo(code, kCloseLocation);
}

}  // namespace vx
