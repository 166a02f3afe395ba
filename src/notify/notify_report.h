#ifndef VX_NOTIFY_NOTIFY_REPORT_H_
#define VX_NOTIFY_NOTIFY_REPORT_H_

#include <cstdint>
#include <string>

#include "common/record.h"
#include "notify/notify_run.h"

namespace vx {

/// The value words of the "Mail archive status" row.
std::string MailArchiveStatus(std::uint16_t status, std::uint16_t options);
/// The value words of the "AreaMgr msg status" row.
std::string AreaMgrStatus(std::uint16_t status, std::uint16_t options);

/// The notify message of one node (and in an UNLINKED run its
/// unlinked-areas message). AREAFILE.VX that cannot be opened and a message
/// that cannot be created end the program with 200.
void WriteNotify(NotifyRun& run, const RecordReader& node_record);

}  // namespace vx

#endif  // VX_NOTIFY_NOTIFY_REPORT_H_
