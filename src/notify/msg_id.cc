#include "notify/msg_id.h"

#include <algorithm>
#include <string_view>

#include "common/fido_address_text.h"

namespace vx {
namespace {

// The first reservation of an address and the largest: a single-node run
// takes one locked update, a hub a dozen.
constexpr std::uint32_t kFirstBlock = 4;
constexpr std::uint32_t kLargestBlock = 1024;
constexpr std::size_t kLargestState = 1 << 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexLong(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return s;
}

std::string MakeMsgId(const FidoAddress& origin, std::uint32_t serial) {
  return "\x01MSGID: " + AddrToStr(origin) + " " + HexLong(serial);
}

std::string MsgIdStateText(const std::map<std::string, std::uint32_t>& table) {
  std::string text;
  for (const auto& [address, serial] : table) text += address + " " + HexLong(serial) + "\n";
  return text;
}

std::map<std::string, std::uint32_t> ParseMsgIdState(std::string_view text) {
  std::map<std::string, std::uint32_t> table;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string_view::npos || line.size() - blank - 1 != 8) continue;
    std::uint32_t serial = 0;
    bool number = true;
    for (char c : line.substr(blank + 1)) {
      const int digit = HexDigit(c);
      number = number && digit >= 0;
      serial = serial << 4 | static_cast<std::uint32_t>(digit & 0xF);
    }
    if (!number) continue;
    std::uint32_t& kept = table[std::string(line.substr(0, blank))];
    kept = std::max(kept, serial);
  }
  return table;
}

MsgIdSerials::MsgIdSerials(FileSystem& files, std::string path)
    : files_(&files), path_(std::move(path)) {}

MsgIdSerials::~MsgIdSerials() { Finish(); }

std::uint32_t MsgIdSerials::Next(const FidoAddress& origin, std::uint32_t clock_serial) {
  std::uint32_t serial = clock_serial;
  if (issued_ && serial <= last_) serial = last_ + 1;
  if (files_ && !failed_) {
    const std::string key = AddrToStr(origin);
    Block& block = blocks_[key];
    const bool reserved = block.size != 0 && serial >= block.first && serial <= block.last;
    if (reserved || Reserve(key, serial, block)) {
      serial = std::max(serial, block.first);
      block.issued = serial;
    }
  }
  issued_ = true;
  last_ = serial;
  return serial;
}

bool MsgIdSerials::Locked() {
  if (!file_) {
    int code = files_->Open(path_, OpenMode::kReadWrite, &file_);
    // Made by the first run; two first runs at once both end up in one file.
    if (code == dos_error::kFileNotFound) {
      code = files_->Open(path_, OpenMode::kCreateNew, &file_);
      if (code == dos_error::kFileExists) code = files_->Open(path_, OpenMode::kReadWrite, &file_);
    }
    if (code != 0) {
      file_.reset();
      return false;
    }
  }
  // Where files cannot be locked the file still keeps runs that follow each
  // other apart.
  const int code = file_->Lock();
  return code == 0 || code == dos_error::kNotSupported;
}

bool MsgIdSerials::ReadTable(Table* table) {
  std::string text(kLargestState, '\0');
  std::size_t got = 0;
  if (file_->Seek(0) != 0 || file_->Read(text.data(), text.size(), &got) != 0) return false;
  text.resize(got);
  stored_size_ = got;
  *table = ParseMsgIdState(text);
  return true;
}

bool MsgIdSerials::WriteTable(const Table& table) {
  std::string text = MsgIdStateText(table);
  // The file is never shortened: blank lines cover what an older, longer
  // text left.
  if (text.size() < stored_size_) text.append(stored_size_ - text.size(), '\n');
  std::size_t put = 0;
  if (file_->Seek(0) != 0 || file_->Write(text.data(), text.size(), &put) != 0 ||
      put != text.size())
    return false;
  stored_size_ = text.size();
  return true;
}

bool MsgIdSerials::Reserve(const std::string& key, std::uint32_t from, Block& block) {
  Table table;
  bool done = Locked() && ReadTable(&table);
  if (done) {
    auto kept = table.find(key);
    const std::uint32_t first =
        kept != table.end() && kept->second >= from ? kept->second + 1 : from;
    const std::uint32_t size =
        block.size == 0 ? kFirstBlock : std::min(2 * block.size, kLargestBlock);
    table[key] = first + size - 1;
    done = WriteTable(table);
    if (done) block = {first, first + size - 1, block.issued, size};
  }
  // Closing the file lets go of the lock as well.
  if (file_) (void)file_->Unlock();
  if (!done) {
    // The clock alone from here on: what this run issued so far stays
    // below what it goes on with.
    failed_ = true;
    file_.reset();
  }
  return done;
}

void MsgIdSerials::Finish() {
  if (!file_) return;
  Table table;
  if (!failed_ && Locked() && ReadTable(&table)) {
    bool changed = false;
    for (const auto& [key, block] : blocks_) {
      auto kept = table.find(key);
      // Only when no other run reserved after this one.
      if (block.size == 0 || block.issued >= block.last || kept == table.end() ||
          kept->second != block.last)
        continue;
      kept->second = std::max(block.issued, block.first - 1);
      changed = true;
    }
    // Handing back unused serials only saves numbers: where it fails, the
    // larger reservation written before they were issued stays.
    if (changed) (void)WriteTable(table);
  }
  // Closing lets go of the lock as well, and nothing more is written.
  (void)file_->Unlock();
  CloseUnchecked(*file_);
  file_.reset();
}

}  // namespace vx
