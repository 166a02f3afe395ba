#ifndef VX_CONFIG_ECHO_CONFIG_H_
#define VX_CONFIG_ECHO_CONFIG_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fido_address.h"
#include "common/record.h"
#include "config/area_file_image.h"
#include "formats/area_file.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "platform/platform.h"

namespace vx {

class Frame;

/// One area of the loaded list.
struct AreaEntry {
  std::uint32_t tag_crc = 0;
  std::uint16_t number = 0;
  std::uint32_t offset = 0;
  std::array<std::uint8_t, 51> tag{};  ///< the record's tag field as stored (with the list only)
  std::uint8_t group = 0;              ///< with the list only
};

/// The processor's configuration: SETUP.VX, the area index and list, the
/// node index. Errors are kept in error_code / error_text; callers test
/// them after each step.
class EchoConfig {
 public:
  /// The size the programs test the free memory for before creating one.
  static constexpr std::uint32_t kObjectSize = 32139;

  explicit EchoConfig(Platform& platform);  // Init
  virtual ~EchoConfig();                    // Done

  void LocateConfigDir();
  void ReadSystemFile();
  /// AKA number 1..32 for mail to zone:net.
  int PickAka(std::int16_t zone, std::int16_t net) const;
  /// AKA k, 1..32 (zeros outside).
  FidoAddress Aka(int k) const;
  RecordReader System() const { return RecordReader(system_record.data(), system_record.size()); }
  std::uint8_t MajorVersion() const { return System().Get(system_record::kMajorVersion); }
  std::uint8_t MinorVersion() const { return System().Get(system_record::kMinorVersion); }

  /// Area index; with `with_list` also tags and groups, sorted. Returns the
  /// area count (0 after an error).
  int LoadAreaIndex(bool with_list);
  /// Sorts area_list positions low..high (1-based) by group and tag.
  void SortAreaList(int low, int high);
  void FreeAreaData();
  /// Index entry i (1-based) of the loaded index.
  RecordReader AreaIndexEntry(int i) const;

  /// Node index; returns the entry count (0 after an error).
  int LoadNodeIndex();
  /// Reads into `record` the node of the first of `count` index entries with
  /// exactly this address; its zone is 0 when none matches or it cannot be read.
  void LookupNode(std::span<std::uint8_t, node_record::kSize> record, std::int16_t zone,
                  std::int16_t net, std::int16_t node, std::int16_t point, int count);
  void FreeNodeIndex();
  /// Index entry i (1-based) of the loaded node index.
  RecordReader NodeIndexEntry(int i) const;

  /// The path under which file `name` of ConfigDir is opened: ConfigDir as
  /// the VX value spells it, since the upper-case form may miss a name in a
  /// directory that cannot be listed.
  std::string ConfigFile(std::string_view name) const;

  Platform& platform() { return platform_; }

  std::uint16_t area_count = 0;
  std::vector<std::uint8_t> area_index;  ///< AREAFILE.VXX image
  std::vector<AreaEntry> area_list;      ///< entry i at [i - 1]
  AreaFileImage area_file;               ///< AREAFILE.VX as the list was read from it
  std::int16_t extra_index_slots = 0;
  std::vector<std::uint8_t> node_index;  ///< NODEFILE.VXX image

  std::array<std::uint8_t, system_record::kSize> system_record{};
  std::int16_t error_code = 0;
  std::string error_text;
  std::string config_dir;  ///< ConfigDir: empty or upper case ending in '\'
  std::string config_dir_as_written;  ///< ConfigDir in the case of the VX value

  bool layout_v100 = false, layout_v101 = false, layout_v102 = false;
  std::string netmail_dir;  ///< NetmailDir

 private:
  Platform& platform_;
};

/// "Reading : Vexlo v1.02 configuration." for the loaded SETUP.VX.
std::string VersionLine(const EchoConfig& config);

/// The ending after a SETUP.VX error: the error text in light red on the
/// status row, the object destroyed, the cursor shown; returns 250.
int EndAfterSystemFileError(Frame& frame, std::unique_ptr<EchoConfig>& config);

}  // namespace vx

#endif  // VX_CONFIG_ECHO_CONFIG_H_
