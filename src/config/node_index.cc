/*
 * Loads NODEFILE.VXX into memory and uses it to fetch single node records from NODEFILE.VX.
 * LoadNodeIndex must come first: LookupNode scans the loaded entries for an address, takes the
 * file offset from the match and opens the node file only then. Open failures and refused sizes
 * are reported through error_code and error_text, while later I/O failures go to CheckIo or
 * ReadUpTo with a location number. The layout_v100 flag, set when SETUP.VX is read, decides the
 * record length.
 */
#include <algorithm>
#include <memory>

#include "common/file_io.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"

namespace vx {
namespace {

// Each kind of I/O step has its own number, so a run-time error stop tells which step failed.
constexpr std::uint16_t kIndexSizeLocation = 0x0221;
constexpr std::uint16_t kIndexReadLocation = 0x0222;
constexpr std::uint16_t kIndexCloseLocation = 0x0223;
constexpr std::uint16_t kNodeSizeLocation = 0x0224;
constexpr std::uint16_t kNodeSeekLocation = 0x0225;
constexpr std::uint16_t kNodeReadLocation = 0x0226;
constexpr std::uint16_t kNodeCloseLocation = 0x0227;

/// `not_found` is the tail of the text for any code without its own words.
std::string OpenErrorText(int code, const std::string& name, const char* not_found) {
  switch (code) {
    case dos_error::kAccessDenied: return "Couldn't open " + name + " (sharing not allowed)";
    case dos_error::kDiskRead: return "Unable to open " + name + " (Disk read error)";
    case dos_error::kDeviceFault:
      return "Unable to open " + name + " (Sharing violation or network error)";
    default: return "Unable to open " + name + not_found;
  }
}

}  // namespace

int EchoConfig::LoadNodeIndex() {
  namespace ie = node_index_entry;
  const std::string name = config_dir + "NODEFILE.VXX";
  std::unique_ptr<File> file;
  if (int code = platform_.files.Open(ConfigFile("NODEFILE.VXX"), OpenMode::kRead, &file);
      code != 0) {
    error_text = Counted(OpenErrorText(code, name, " (not found)"));
    error_code = static_cast<std::int16_t>(code);
    return 0;
  }
  std::uint64_t size = 0;
  CheckIo(file->Size(&size), kIndexSizeLocation);
  // The index is one buffer with a 16-bit size; a larger file would be
  // taken modulo 65536, so it is refused instead.
  if (size > ie::kMaxFileSize) {
    CheckIo(file->Close(), kIndexCloseLocation);
    error_code = 255;
    error_text = "Index file too large (NODEFILE.VXX).";
    return 0;
  }
  // The whole index needs one block, so the largest free block counts here. A size equal to it is
  // accepted.
  if (size > platform_.memory.LargestFreeBlock()) {
    CheckIo(file->Close(), kIndexCloseLocation);
    error_code = 250;
    error_text = "Not Enough memory available.";
    return 0;
  }
  std::vector<std::uint8_t> buffer(size, 0);
  const std::size_t n = ReadUpTo(*file, buffer.data(), buffer.size(), kIndexReadLocation);
  CheckIo(file->Close(), kIndexCloseLocation);
  // The member is replaced only after the read and close have succeeded, so an earlier failure
  // leaves the previous index in place.
  node_index = std::move(buffer);
  // A partial entry at the end is not counted: 25 bytes with 12-byte entries give 2.
  return static_cast<int>(n / ie::kSize);
}

void EchoConfig::LookupNode(std::span<std::uint8_t, node_record::kSize> record, std::int16_t zone,
                            std::int16_t net, std::int16_t node, std::int16_t point, int count) {
  RecordWriter out(record);
  // Clearing the zone first makes each early return below read as "not found". The other bytes
  // keep what the caller had in them.
  out.Set(Field<std::int16_t>{node_record::kAddress.offset}, std::int16_t{0});
  const FidoAddress wanted{zone, net, node, point};
  // The caller's count cannot reach past the loaded index.
  count = std::min(count, static_cast<int>(node_index.size() / node_index_entry::kSize));
  int found = 0;
  // The entries need not be sorted. The scan stops at the first match, so the earlier of two equal
  // addresses wins.
  for (int i = 1; i <= count && found == 0; ++i)
    if (NodeIndexEntry(i).Address(node_index_entry::kAddress) == wanted) found = i;
  if (found == 0) return;

  const std::string name = config_dir + "NODEFILE.VX";
  std::unique_ptr<File> file;
  if (int code = platform_.files.Open(ConfigFile("NODEFILE.VX"), OpenMode::kRead, &file);
      code != 0) {
    error_text = Counted(OpenErrorText(code, name, ""));
    error_code = static_cast<std::int16_t>(code);
    return;
  }
  const std::uint32_t offset = NodeIndexEntry(found).Get(node_index_entry::kOffset);
  // The shorter layout fills only the start of the record, and the bytes after this length are
  // left as the caller passed them.
  const std::size_t length = layout_v100 ? node_record::kSizeV100 : node_record::kSize;
  std::uint64_t file_size = 0;
  CheckIo(file->Size(&file_size), kNodeSizeLocation);
  // A record cut short, or past the end, is the bytes that exist and zeros.
  std::size_t got = 0;
  // With an offset at or past the end, nothing is read and the fill below zeroes the whole length,
  // so the zone becomes 0 as if no node had matched.
  if (offset < file_size) {
    CheckIo(file->Seek(offset), kNodeSeekLocation);
    got = ReadUpTo(*file, record.data(), length, kNodeReadLocation);
  }
  std::fill(record.begin() + static_cast<long>(got), record.begin() + static_cast<long>(length),
            std::uint8_t{0});
  CheckIo(file->Close(), kNodeCloseLocation);
}

void EchoConfig::FreeNodeIndex() {
  node_index.clear();
  // clear() alone keeps the capacity, so this asks for the memory to be given back.
  node_index.shrink_to_fit();
}

RecordReader EchoConfig::NodeIndexEntry(int i) const {
  const std::size_t size = node_index_entry::kSize;
  // Testing i < 1 first keeps a negative value from turning into a huge one in the cast. With 25
  // bytes loaded, entry 2 ends at 24 and is valid, while entry 3 would end at 36.
  if (i < 1 || static_cast<std::size_t>(i) * size > node_index.size()) return RecordReader();
  return RecordReader(node_index.data() + static_cast<std::size_t>(i - 1) * size, size);
}

}  // namespace vx
