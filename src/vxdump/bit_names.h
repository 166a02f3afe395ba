#ifndef VX_VXDUMP_BIT_NAMES_H_
#define VX_VXDUMP_BIT_NAMES_H_

// The names of the flag bits of every file, shared by the text and the JSON
// views so that both always name a bit alike.

#include <cstdint>

#include "formats/area_file.h"
#include "formats/messages_ra.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "formats/stored_msg.h"
#include "vxdump/printer.h"

namespace vx::dump::bit_names {

inline constexpr BitName kAreaOptions[] = {{area_record::kOptionNoFolder, "no folder"},
                                           {area_record::kOptionNotOffered, "not offered"},
                                           {area_record::kOptionPrivate, "private only"}};
inline constexpr BitName kAreaOptions2[] = {{area_record::kOption2NotOffered, "not offered"}};

inline constexpr BitName kNodeOptions[] = {
    {node_record::kOptionRemoteMaintenance, "remote maintenance"},
    {node_record::kOptionAllowRescan, "allow rescan"},
    {node_record::kOptionForwardRequests, "forward requests"},
    {node_record::kOptionArchivesDirect, "archives direct"},
    {node_record::kOptionNoNotify, "no notify list"},
    {node_record::kOptionCheckPassword, "check password"},
    {node_record::kOptionAreaMgrDirect, "AreaMgr messages direct"},
    {node_record::kOptionArcmail, "ARCmail compatible"}};

inline constexpr BitName kSetupOptions[] = {
    {system_record::kOptionKeepSent, "no Kill/Sent on netmail"}};

inline constexpr BitName kMessageAreaAttributes[] = {{message_area::kAttributeJam, "JAM"}};

/// The attribute bits of the stored-message standard; the programs set only
/// some of them.
inline constexpr BitName kStoredMsgAttributes[] = {
    {stored_msg::kPrivate, "Private"},
    {stored_msg::kCrash, "Crash"},
    {0x0004, "Recd"},
    {0x0008, "Sent"},
    {0x0010, "FileAttached"},
    {0x0020, "InTransit"},
    {0x0040, "Orphan"},
    {stored_msg::kKillSent, "KillSent"},
    {stored_msg::kLocal, "Local"},
    {stored_msg::kHold, "HoldForPickup"},
    {0x0400, "unused"},
    {0x0800, "FileRequest"},
    {0x1000, "ReturnReceiptRequest"},
    {0x2000, "IsReturnReceipt"},
    {0x4000, "AuditRequest"},
    {0x8000, "FileUpdateReq"},
};

}  // namespace vx::dump::bit_names

#endif  // VX_VXDUMP_BIT_NAMES_H_
