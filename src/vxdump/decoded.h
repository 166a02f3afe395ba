#ifndef VX_VXDUMP_DECODED_H_
#define VX_VXDUMP_DECODED_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fido_address.h"
#include "vxdump/dumps.h"
#include "vxdump/source.h"

/// What the text and JSON views both derive from a file, decoded once so
/// the two cannot disagree; each view only renders it.
namespace vx::dump {

/// A stored message's text: from the header to its first NUL, split at CR,
/// CR LF and a lone LF.
struct StoredMsgText {
  std::size_t end = 0;             ///< offset of the NUL, or the file's size
  std::vector<std::string> lines;  ///< raw bytes, without their line ends
  std::size_t cr_lf = 0, cr = 0, lf = 0;
  bool last_open = false;  ///< the last line has no line end
};
StoredMsgText SplitStoredMsgText(const std::vector<std::uint8_t>& bytes);

/// AREAFILE.VX: its header and the blocks it lays out.
struct AreaBlock {
  std::size_t offset = 0;
  std::string tag;
  bool complete = true;  ///< false: cut short by the file's end
};
struct AreaFileWalk {
  std::size_t first = 0, record_length = 0, link_slots = 0, block_size = 0;
  std::vector<AreaBlock> blocks;  ///< none when `block_size` is 0
};
AreaFileWalk WalkAreaFile(const Source& source);

/// The link slots of an area block that hold something, numbered from 1.
struct AreaLink {
  std::size_t slot = 0;
  FidoAddress address;
  std::uint8_t extra = 0;  ///< the slot's last byte, normally 0
};
std::vector<AreaLink> AreaLinks(const RecordReader& block, std::size_t record_length,
                                std::size_t slots);

/// An AREAFILE.VXX entry, checked against the blocks when they are known.
struct AreaIndexEntry {
  std::uint16_t number = 0;
  std::uint32_t offset = 0, crc = 0;
  std::optional<std::size_t> block;    ///< 1-based; none: no block starts there
  std::uint32_t expected_crc = 0;      ///< of that block's tag
  std::optional<std::size_t> same_as;  ///< an earlier entry for the same block
};
struct AreaIndexCheck {
  std::vector<AreaIndexEntry> entries;
  std::vector<std::size_t> unindexed;  ///< 1-based blocks no entry names
};
AreaIndexCheck CheckAreaIndex(const std::vector<std::uint8_t>& index,
                              const std::vector<AreaBlock>* blocks);

/// NODEFILE.VX: the record length (from SETUP.VX beside it, else the
/// file's size) and the records.
struct NodeAt {
  std::size_t offset = 0;
  FidoAddress address;
  bool removed = false;
  bool complete = true;
};
struct NodeFileWalk {
  std::size_t record_length = 0;
  std::optional<SetupVersion> setup_version;  ///< none: chosen by the size
  std::vector<NodeAt> nodes;
};
NodeFileWalk WalkNodeFile(const Source& source,
                          const std::optional<std::vector<std::uint8_t>>& setup);

/// A NODEFILE.VXX entry, checked against the records when they are known.
struct NodeIndexEntry {
  FidoAddress address;
  std::uint32_t offset = 0;
  std::optional<std::size_t> node;  ///< 1-based; none: no record starts there
  bool address_ok = false;          ///< that record holds the same address
  std::optional<std::size_t> same_record_as, same_address_as;  ///< earlier entries
};
struct NodeIndexCheck {
  std::vector<NodeIndexEntry> entries;
  std::vector<std::size_t> unindexed;  ///< 1-based records, not removed, no entry names
};
NodeIndexCheck CheckNodeIndex(const std::vector<std::uint8_t>& index,
                              const std::vector<NodeAt>* nodes);

/// MESSAGES.RA: the option, else the size when only one layout fits it,
/// else CONFIG.RA beside the file, else 2.x.
struct RaLayoutChoice {
  enum class By { kOption, kSize, kConfig, kDefault };
  bool v1 = false;
  By by = By::kDefault;
  bool fits1 = false, fits2 = false;
  std::optional<int> config_major, config_minor;  ///< of CONFIG.RA beside it
};
RaLayoutChoice ChooseRaLayout(const Source& source);

struct MessageAreaAt {
  std::size_t number = 0, offset = 0;
  bool complete = true;
  bool blank = false;  ///< as the converters write an unused board
};
std::vector<MessageAreaAt> WalkMessagesRa(const Source& source, bool v1);

/// SETUP.FD and FD.SYS: the two checksums, stored and as computed; none
/// when the record is cut short.
struct MailerChecksums {
  std::uint32_t header_stored = 0, header_expected = 0;
  std::uint32_t trailer_stored = 0, trailer_expected = 0;
};
std::optional<MailerChecksums> CheckMailerChecksums(const Source& source);

/// FD.SYS's ten-entry table: the entries present and the access mask they give.
struct TenEntryTable {
  std::vector<int> present;
  std::uint32_t mask = 0;
};
TenEntryTable ReadTenEntryTable(const RecordReader& record);

/// SETUP.VX: the revision its size gives, and the AKAs from the table that
/// revision keeps them in (the older two have the old table).
enum class SetupRevision { kOldest, kMiddle, kCurrent };
SetupRevision RevisionOfSetup(std::size_t size);
struct NumberedAddress {
  int number = 0;
  FidoAddress address;
};
/// The AKAs set, numbered from 1.
std::vector<NumberedAddress> SetupAkas(const RecordReader& setup, SetupRevision revision);

}  // namespace vx::dump

#endif  // VX_VXDUMP_DECODED_H_
