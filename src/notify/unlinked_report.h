#ifndef VX_NOTIFY_UNLINKED_REPORT_H_
#define VX_NOTIFY_UNLINKED_REPORT_H_

#include "common/record.h"
#include "notify/area_file_copy.h"
#include "notify/area_pass.h"
#include "notify/msg_header.h"
#include "notify/notify_run.h"

namespace vx {

/// True when the node may link to the area: not excluded, not linked, and
/// its group in the node's sets (read/write only in the 1.00 layout).
bool AreaAvailable(const AreaBlock& area, const SlotAddress& node, std::uint32_t read_write,
                   std::uint32_t read_only, bool layout_v100);

/// The unlinked-areas message of one node, from the header of its notify
/// message (subject already replaced) and the area file it was written from.
void WriteUnlinked(NotifyRun& run, const RecordReader& node_record, const MessageHeader& header,
                   AreaFileCopy& areas);

}  // namespace vx

#endif  // VX_NOTIFY_UNLINKED_REPORT_H_
