#include "notify/area_file_copy.h"

namespace vx {

// Fast path: AREAFILE.VX read whole once and its table kept from node to
// node while the file's version stays and it had settled. Every node must
// see the file as it is when it opens it, as reading it afresh would;
// AreaFileCopyTest holds the kept table to that (a change between nodes,
// one just now, one during the read, a file that cannot tell its version,
// one above the memory kept). With the area table it took `VX-NOT * U` on
// the 2000-node hub from 2.1 s to 283 ms (bench/README.md). Benchmark
// (scripts/bench) before changing it.
void AreaFileCopy::Open(std::unique_ptr<File> file) {
  pass_.emplace(std::move(file), buffer_);
  version_known_ = pass_->Version(&version_) == 0;
  looked_ = use_table_ = false;
}

const AreaTable* AreaFileCopy::Table() {
  if (looked_) return use_table_ ? &table_ : nullptr;
  looked_ = true;
  if (kept_ && version_known_ && version_.identity == identity_) {
    use_table_ = true;
    return &table_;
  }
  kept_ = false;
  if (pass_->ReadWhole()) {
    ++reads_;
    if (table_.Build(*pass_, akas_, AreaPass::kKeep)) {
      // Kept for later nodes only when the file had settled before this read
      // and did not change during it.
      FileVersion after{};
      kept_ = version_known_ && version_.modified_ns <= version_.now_ns - kSettled &&
              pass_->Version(&after) == 0 && after.identity == version_.identity;
      identity_ = version_.identity;
      use_table_ = true;
      return &table_;
    }
    return nullptr;  // the blocks are in memory for this node's passes
  }
  pass_->ReadHeader();
  return nullptr;
}

void AreaFileCopy::Close() {
  if (pass_) pass_->Close();
}

}  // namespace vx
