#ifndef VX_INTERMAIL_FD_SYS_LAYOUT_H_
#define VX_INTERMAIL_FD_SYS_LAYOUT_H_

#include <cstddef>

#include "frontdoor/setup_fd_layout.h"

/// InterMail's FD.SYS: the shared mailer record with its own tables.
namespace vx::fd_sys {

/// Entries 0..20.
constexpr mailer_system::AddressTable kAddresses{13829, 21};

/// Entry n = 1..10 of 45 bytes; present when its first byte is not 0.
constexpr int kTenEntries = 10;
constexpr std::size_t kTenEntry = 45;
constexpr std::size_t TenEntryOffset(int n) { return 10069 + kTenEntry * static_cast<std::size_t>(n - 1); }

}  // namespace vx::fd_sys

#endif  // VX_INTERMAIL_FD_SYS_LAYOUT_H_
