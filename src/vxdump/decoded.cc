/*
 * Turns raw file bytes into the plain structures that the views render. The Walk functions cut a
 * file into records and note their offsets; the Check functions look up index entries by those
 * offsets and report duplicates and records left out. Damaged input is described rather than
 * refused: records cut short are kept with `complete` false. Offsets count from 0, while the
 * numbers given to blocks, nodes, slots and entries count from 1.
 */
#include "vxdump/decoded.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "common/crc.h"
#include "formats/area_file.h"
#include "formats/config_ra.h"
#include "formats/fd_sys.h"
#include "formats/mailer_system.h"
#include "formats/messages_ra.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "formats/stored_msg.h"

namespace vx::dump {

// Bytes "a", CR, LF, "b" give the lines "a" and "b", one `cr_lf`, and `last_open` true. A file no
// longer than the header gives no lines.
StoredMsgText SplitStoredMsgText(const std::vector<std::uint8_t>& bytes) {
  StoredMsgText text;
  std::size_t end = stored_msg::kSize;
  while (end < bytes.size() && bytes[end] != 0) ++end;
  text.end = end;
  std::string line;
  for (std::size_t i = stored_msg::kSize; i < end; ++i) {
    const auto c = static_cast<char>(bytes[i]);
    if (c != '\r' && c != '\n') {
      line += c;
      text.last_open = true;
      continue;
    }
    // Looks ahead only within the text, and skips the LF so that the pair does not count as two
    // line ends.
    if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') {
      ++text.cr_lf;
      ++i;
    } else {
      ++(c == '\r' ? text.cr : text.lf);
    }
    text.lines.push_back(std::move(line));
    // A moved-from string has an unspecified value, so it is cleared before the next line is
    // collected.
    line.clear();
    text.last_open = false;
  }
  // Text that ends with a line end gets no extra empty line here.
  if (text.last_open) text.lines.push_back(std::move(line));
  return text;
}

AreaFileWalk WalkAreaFile(const Source& source) {
  namespace fh = area_file_header;
  const RecordReader file = source.Reader();
  AreaFileWalk walk;
  walk.first = file.Get(fh::kFirstBlock);
  walk.record_length = file.Get(fh::kRecordLength);
  walk.link_slots = file.Get(fh::kLinkSlots);
  walk.block_size = walk.record_length + walk.link_slots * area_link::kSize;
  // With a block size of 0 the loop below would never advance.
  if (walk.block_size == 0) return walk;
  for (std::size_t at = walk.first; at < source.bytes.size(); at += walk.block_size) {
    const RecordReader record = Slice(source.bytes, at, walk.record_length);
    walk.blocks.push_back({at, record.Text(area_record::kTag),
                           Slice(source.bytes, at, walk.block_size).size() == walk.block_size});
  }
  return walk;
}

// Slots keep their position in the block as their number, so empty ones leave gaps: with only
// slots 1 and 3 filled, the result is numbered 1 and 3.
std::vector<AreaLink> AreaLinks(const RecordReader& block, std::size_t record_length,
                                std::size_t slots) {
  std::vector<AreaLink> links;
  for (std::size_t k = 0; k < slots; ++k) {
    const std::size_t at = record_length + k * area_link::kSize;
    // A block cut short by the file's end holds fewer slots than the header promises.
    if (at >= block.size()) break;
    const RecordReader slot(block.bytes().subspan(at));
    const FidoAddress address = slot.Address(area_link::kAddress);
    const std::uint8_t extra = slot.Byte(area_link::kSize - 1);
    // A slot with an empty address still counts when its last byte is set, so that the odd byte is
    // not lost from view.
    if (address == FidoAddress{} && extra == 0) continue;
    links.push_back({k + 1, address, extra});
  }
  return links;
}

// With null `blocks` the entries are only decoded: no block is matched and `unindexed` stays
// empty. Bytes at the end too few for a whole entry are ignored.
AreaIndexCheck CheckAreaIndex(const std::vector<std::uint8_t>& index,
                              const std::vector<AreaBlock>* blocks) {
  namespace ie = area_index_entry;
  std::map<std::size_t, std::size_t> block_at;  // offset -> block number
  if (blocks)
    for (std::size_t b = 0; b < blocks->size(); ++b) block_at[(*blocks)[b].offset] = b + 1;
  std::map<std::size_t, std::size_t> entry_of_block;
  AreaIndexCheck check;
  for (std::size_t i = 0; i < index.size() / ie::kSize; ++i) {
    const RecordReader entry(index.data() + i * ie::kSize, ie::kSize);
    AreaIndexEntry e;
    e.number = entry.Get(ie::kNumber);
    e.offset = entry.Get(ie::kOffset);
    e.crc = entry.Get(ie::kTagCrc);
    if (const auto found = block_at.find(e.offset); found != block_at.end()) {
      e.block = found->second;
      e.expected_crc = UpperCrc32((*blocks)[found->second - 1].tag);
      // emplace keeps the first entry for a block, so if entries 1, 4 and 6 name the same one,
      // both 4 and 6 refer back to 1.
      const auto [earlier, fresh] = entry_of_block.emplace(found->second, i + 1);
      if (!fresh) e.same_as = earlier->second;
    }
    check.entries.push_back(e);
  }
  if (blocks)
    for (std::size_t b = 0; b < blocks->size(); ++b)
      if (!entry_of_block.count(b + 1)) check.unindexed.push_back(b + 1);
  return check;
}

NodeFileWalk WalkNodeFile(const Source& source,
                          const std::optional<std::vector<std::uint8_t>>& setup) {
  namespace nr = node_record;
  NodeFileWalk walk;
  const std::size_t size = source.bytes.size();
  if (setup) {
    walk.setup_version = VersionOfSetup(*setup);
    // Only the 1.00 layout is shorter.
    walk.record_length = walk.setup_version->major == 1 && walk.setup_version->minor == 0
                             ? nr::kSizeV100
                             : nr::kSize;
  } else {
    // Without a setup, the 1.00 length is taken only when it alone divides the size; a size that
    // fits both or neither gets the current length.
    walk.record_length =
        size % nr::kSize != 0 && size % nr::kSizeV100 == 0 ? nr::kSizeV100 : nr::kSize;
  }
  for (std::size_t at = 0; at < size; at += walk.record_length) {
    const RecordReader record = Slice(source.bytes, at, walk.record_length);
    walk.nodes.push_back({at, record.Address(nr::kAddress),
                          record.Get(nr::kArchiveStatus) == nr::kStatusRemoved,
                          record.size() == walk.record_length});
  }
  return walk;
}

// Addresses are compared among the entries even when `nodes` is null; the checks against records
// need it.
NodeIndexCheck CheckNodeIndex(const std::vector<std::uint8_t>& index,
                              const std::vector<NodeAt>* nodes) {
  namespace ni = node_index_entry;
  std::map<std::size_t, std::size_t> node_at;  // offset -> node number
  if (nodes)
    for (std::size_t n = 0; n < nodes->size(); ++n) node_at[(*nodes)[n].offset] = n + 1;
  std::map<std::size_t, std::size_t> entry_of_node;
  std::map<std::tuple<int, int, int, int>, std::size_t> entry_of_address;
  NodeIndexCheck check;
  for (std::size_t i = 0; i < index.size() / ni::kSize; ++i) {
    const RecordReader entry(index.data() + i * ni::kSize, ni::kSize);
    NodeIndexEntry e;
    e.address = entry.Address(ni::kAddress);
    e.offset = entry.Get(ni::kOffset);
    const auto [first, fresh_address] = entry_of_address.emplace(
        std::tuple(e.address.zone, e.address.net, e.address.node, e.address.point), i + 1);
    if (!fresh_address) e.same_address_as = first->second;
    if (const auto found = node_at.find(e.offset); found != node_at.end()) {
      e.node = found->second;
      e.address_ok = (*nodes)[found->second - 1].address == e.address;
      const auto [earlier, fresh] = entry_of_node.emplace(found->second, i + 1);
      if (!fresh) e.same_record_as = earlier->second;
    }
    check.entries.push_back(e);
  }
  // A removed record needs no index entry, so its absence is not reported.
  if (nodes)
    for (std::size_t n = 0; n < nodes->size(); ++n)
      if (!entry_of_node.count(n + 1) && !(*nodes)[n].removed) check.unindexed.push_back(n + 1);
  return check;
}

RaLayoutChoice ChooseRaLayout(const Source& source) {
  RaLayoutChoice choice;
  // The option settles the matter before anything is examined, so the fit flags and CONFIG.RA
  // version keep their defaults.
  if (source.ra_layout != RaLayout::kBySize) {
    choice.v1 = source.ra_layout == RaLayout::kVersion1;
    choice.by = RaLayoutChoice::By::kOption;
    return choice;
  }
  const std::size_t size = source.bytes.size();
  choice.fits2 = size % message_area::kSize == 0;
  choice.fits1 = size % message_area_v1::kSize == 0;
  // Read even when the size will decide, so the result carries the version in both cases.
  if (const auto config = source.ReadBeside("CONFIG.RA")) {
    const RecordReader c(*config);
    choice.config_major = c.Get(config_ra::kMajorVersion);
    choice.config_minor = c.Get(config_ra::kMinorVersion);
  }
  // With records of 128 and 224 bytes, 1280 bytes fit only 1.x and 2240 only 2.x. 896 bytes fit
  // both, as 7 or 4 records, so CONFIG.RA decides; without it the 2.x default stands.
  if (choice.fits1 != choice.fits2) {
    choice.v1 = choice.fits1;
    choice.by = RaLayoutChoice::By::kSize;
  } else if (choice.config_major) {
    choice.v1 = *choice.config_major == 1;
    choice.by = RaLayoutChoice::By::kConfig;
  }
  return choice;
}

std::vector<MessageAreaAt> WalkMessagesRa(const Source& source, bool v1) {
  const std::size_t length = v1 ? message_area_v1::kSize : message_area::kSize;
  const MessageAreaRecord blank2 = BlankMessageArea();
  const MessageAreaRecordV1 blank1 = BlankMessageAreaV1();
  std::vector<MessageAreaAt> records;
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    const RecordReader r = Slice(source.bytes, at, length);
    // std::equal reads as many bytes as the blank record has, so only a complete record may be
    // compared.
    const bool complete = r.size() == length;
    const bool blank =
        complete && (v1 ? std::equal(blank1.begin(), blank1.end(), r.bytes().begin())
                        : std::equal(blank2.begin(), blank2.end(), r.bytes().begin()));
    records.push_back({records.size() + 1, at, complete, blank});
  }
  return records;
}

std::optional<MailerChecksums> CheckMailerChecksums(const Source& source) {
  namespace ms = mailer_system;
  // The checksum functions get a bare pointer without a length, so the size must be checked first.
  if (source.bytes.size() < ms::kSize) return std::nullopt;
  const RecordReader record = source.Reader();
  const std::uint8_t* bytes = source.bytes.data();
  return MailerChecksums{record.Get(ms::kHeaderCrc), ms::HeaderCrcOf(bytes),
                         record.Get(ms::kTrailerCrc), ms::TrailerCrcOf(bytes)};
}

TenEntryTable ReadTenEntryTable(const RecordReader& record) {
  TenEntryTable table;
  for (int n = 1; n <= fd_sys::kTenEntries; ++n) {
    if (record.Byte(fd_sys::TenEntryOffset(n)) == 0) continue;
    table.present.push_back(n);
    // Entry n sets bit n - 1: entries 1 and 3 give mask 5.
    table.mask |= std::uint32_t{1} << (n - 1);
  }
  return table;
}

// Only the two older sizes are recognised exactly; any other size, even a damaged one, counts as
// current.
SetupRevision RevisionOfSetup(std::size_t size) {
  if (size == system_record::kOldestSize) return SetupRevision::kOldest;
  if (size == system_record::kMiddleSize) return SetupRevision::kMiddle;
  return SetupRevision::kCurrent;
}

std::vector<NumberedAddress> SetupAkas(const RecordReader& setup, SetupRevision revision) {
  namespace sr = system_record;
  const bool old = revision != SetupRevision::kCurrent;
  std::vector<NumberedAddress> akas;
  for (int k = 1; k <= (old ? sr::kOldAkaCount : sr::kAkaCount); ++k) {
    const FidoAddress aka = setup.Address(old ? sr::OldAka(k) : sr::Aka(k));
    // Unset AKAs are dropped, but the others keep their table number.
    if (aka != FidoAddress{}) akas.push_back({k, aka});
  }
  return akas;
}

}  // namespace vx::dump
