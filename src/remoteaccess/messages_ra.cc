/*
 * Builds MESSAGES.RA in a file kept aside and turns I/O result codes into messages. Records of the
 * 200 boards are written straight to their place in the file, while later ones are collected in
 * jam_part_ and written together by Commit. WriteEmptyMessagesRA has to come first, because it
 * creates the file and sizes that buffer; WriteRecord may then be called for positions in any
 * order, and Commit comes last. The result of each file operation passes through CheckWrite, which
 * halts on anything but 0.
 */
#include "remoteaccess/messages_ra.h"

#include <algorithm>
#include <vector>

#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {

constexpr int kWriteFailed = 250;
// Passed by WriteBytes itself when fewer bytes were written than asked for.
constexpr int kShortWrite = 1001;
constexpr std::string_view kEmptyLabel = "WriteEmptyMessagesRA";

}  // namespace

std::string CheckWriteMessage(int code, const std::string& name) {
  switch (code) {
    case 5: return "Couldn't open " + name + " (sharing not allowed)";
    case 100: return "Unable to open " + name + " (Disk read error)";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 150: return "Disk is write protected";
    case 151: return "Unknown unit";
    case 152: return "Drive not ready";
    case 153: return "Unknown command";
    case 154: return "CRC error in data";
    case 155: return "Bad drive request structure length";
    case 156: return "Disk seek error";
    case 157: return "Unknown media type";
    case 158: return "Sector not found";
    case 159: return "Printer out of paper";
    case 160: return "Device write failure";
    case 161: return "Device read fault";
    case 162: return "Unable to open " + name + " (Sharing violation or network error)";
    case kShortWrite: return "Error creating new " + name;
    // A code without a case is shown by its number: 3 gives "Error : 3".
    default: return "Error : " + Dec(code);
  }
}

void CheckWrite(Frame& frame, int code, std::string_view label, const std::string& name) {
  if (code == 0) return;
  // The label goes below every row the message took.
  const int below =
      frame.status_row +
      std::max(1, frame.WriteLine(frame.status_row, CheckWriteMessage(code, name), colour::kLightRed));
  // With the status row at 10 and a message of two rows, the label goes to row 12.
  frame.WriteLine(below, label, colour::kLightRed);
  frame.SetCursor(1, below);
  frame.ShowCursor();
  Halt(kWriteFailed);
}

// The file name is appended directly, so `message_path` must already end with its separator.
MessagesRaFile::MessagesRaFile(Frame& frame, const std::string& message_path, bool version1)
    : frame_(frame), name_(message_path + "MESSAGES.RA"),
      version1_(version1), file_(frame.platform().files) {}

std::uint16_t MessagesRaFile::WriteEmptyMessagesRA(const ControlSettings& settings) {
  CheckWrite(frame_, file_.Create(name_), kEmptyLabel, name_);
  // The boards are written blank in one piece, then each area's record as
  // it comes (200 at most); the JAM part grows with the areas, so it is
  // held here and written whole.
  if (version1_) {
    WriteBlankBoards(BlankMessageAreaV1());
  } else {
    // A highest start board of 300 gives 301 records, 101 of them after the boards; 200 or less
    // gives none. Entry 0, the default group, is not looked at.
    std::uint16_t highest = 0;
    for (int g = 1; g <= 26; ++g)
      highest = std::max(highest, settings.groups[static_cast<std::size_t>(g)].jam_start_board);
    // Every JAM start board gets its blank record before any area is placed.
    const std::uint32_t records = highest > kHudsonBoards ? highest + 1u : kHudsonBoards;
    const MessageAreaRecord blank = BlankMessageArea();
    WriteBlankBoards(blank);
    jam_size_ = (records - kHudsonBoards) * blank.size();
    // Positions come as 16-bit numbers: room for all of them, in pages
    // that take memory only when a record lands there.
    jam_part_ = ByteBuffer(std::max<std::size_t>(jam_size_, (0x10000u - kHudsonBoards) * blank.size()));
    // Blank records fill only the part in use; filling the spare room as well would make its pages
    // take memory.
    for (std::size_t at = 0; at < jam_size_; at += blank.size())
      std::copy(blank.begin(), blank.end(), jam_part_.data() + at);
    // The file position is right behind the boards just written, so no Seek is needed.
    if (jam_size_ > 0) WriteBytes(jam_part_.data(), jam_size_, kEmptyLabel);
  }
  return kHudsonBoards;
}

// The size follows from the blank record passed in, which lets both layouts share this code. It
// writes at the current position and so relies on the file having just been created.
template <std::size_t kSize>
void MessagesRaFile::WriteBlankBoards(const std::array<std::uint8_t, kSize>& blank) {
  std::vector<std::uint8_t> boards(kHudsonBoards * kSize);
  for (std::size_t at = 0; at < boards.size(); at += kSize)
    std::copy(blank.begin(), blank.end(), boards.begin() + static_cast<long>(at));
  WriteBytes(boards.data(), boards.size(), kEmptyLabel);
}

void MessagesRaFile::WriteRecord(std::uint32_t position, const MessageAreaRecord& record,
                                 std::string_view label) {
  // Declared outside the branch because `data` points into it until the record is written or
  // copied.
  MessageAreaRecordV1 converted;
  const std::uint8_t* data = record.data();
  if (version1_) {
    converted = ConvertToV1(record);
    data = converted.data();
  }
  const std::size_t size = record_size();
  if (position < kHudsonBoards) {
    CheckWrite(frame_, file_.Seek(static_cast<std::uint64_t>(position) * size), label, name_);
    WriteBytes(data, size, label);
    return;
  }
  // Records placed past the end leave zeros before them, as a write past the
  // end of a file does.
  const std::size_t at = (position - kHudsonBoards) * size;
  // Reached when a position lies beyond the room reserved at the start. Growing to at least twice
  // the size keeps repeated copying rare, and only the jam_size_ bytes in use are carried over.
  if (jam_part_.size() < at + size) {
    ByteBuffer larger(std::max(at + size, 2 * jam_part_.size()));
    if (jam_size_ > 0) std::copy_n(jam_part_.data(), jam_size_, larger.data());
    jam_part_ = std::move(larger);
  }
  // A record inside the part must not shrink it: if it holds 101 records, one at position 205
  // leaves the size alone, while one at 301 raises it to 102 records.
  jam_size_ = std::max(jam_size_, at + size);
  std::copy_n(data, size, jam_part_.data() + at);
  jam_part_changed_ = true;
}

void MessagesRaFile::WriteBytes(const std::uint8_t* data, std::size_t size, std::string_view label) {
  std::size_t put = 0;
  const int code = file_.Write(data, size, &put);
  // The count is tested before the code, so a short write halts even when the code is 0, and is
  // reported as a short write when it is not.
  if (put < size) CheckWrite(frame_, kShortWrite, label, name_);
  CheckWrite(frame_, code, label, name_);
}

void MessagesRaFile::Commit(std::string_view label) {
  // Without a changed record, the blank JAM part written at the start is already in the file.
  if (jam_part_changed_) {
    // Board records may have left the file position anywhere among the boards, so it is set to the
    // first byte after them.
    CheckWrite(frame_, file_.Seek(std::uint64_t{kHudsonBoards} * record_size()), label, name_);
    WriteBytes(jam_part_.data(), jam_size_, label);
  }
  CheckWrite(frame_, file_.Commit(), label, name_);
}

}  // namespace vx
