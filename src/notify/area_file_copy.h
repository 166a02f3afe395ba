#ifndef VX_NOTIFY_AREA_FILE_COPY_H_
#define VX_NOTIFY_AREA_FILE_COPY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "notify/area_pass.h"
#include "notify/area_table.h"
#include "notify/report_lines.h"
#include "platform/file_system.h"

namespace vx {

/// AREAFILE.VX for one node after another. Every node opens the file, and
/// sees it as it is then: the table of an earlier node is kept only while
/// the file's version is the one it was read at and the file had settled by
/// then (changed at least kSettled before), since file times move in coarse
/// steps and a file changed just now may change again without its version
/// moving. Otherwise the file is read whole in one read and its table made
/// afresh; one above the memory kept, or whose table would not fit it, is
/// passed over block by block for every list.
class AreaFileCopy {
 public:
  static constexpr std::int64_t kSettled = 2'000'000'000;  ///< ns

  explicit AreaFileCopy(const AkaTexts& akas) : akas_(akas) {}

  /// The node's open file; its version is taken now.
  void Open(std::unique_ptr<File> file);
  /// This node's table, read from the file unless kept; nullptr when the
  /// lists are to be made from passes over the file instead (Pass, its
  /// header read).
  const AreaTable* Table();
  AreaPass& Pass() { return *pass_; }
  /// Closes the node's file; a failure is the run-time error stop.
  void Close();

  /// How often the file was read whole (for tests).
  long reads() const { return reads_; }

 private:
  const AkaTexts& akas_;
  std::vector<std::uint8_t> buffer_;
  std::optional<AreaPass> pass_;
  AreaTable table_;
  bool kept_ = false;  ///< table_ may serve a node whose file has `identity_`
  std::uint64_t identity_ = 0;
  FileVersion version_{};
  bool version_known_ = false;
  bool looked_ = false;  ///< Table was asked for this node
  bool use_table_ = false;
  long reads_ = 0;
};

}  // namespace vx

#endif  // VX_NOTIFY_AREA_FILE_COPY_H_
