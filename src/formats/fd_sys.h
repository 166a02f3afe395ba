#ifndef VX_FORMATS_FD_SYS_H_
#define VX_FORMATS_FD_SYS_H_

#include <cstddef>

#include "formats/mailer_system.h"

/// InterMail's FD.SYS: the shared mailer record with its own tables.
namespace vx::fd_sys {

/// Entry n = 1..10 of 45 bytes; present when its first byte is not 0.
constexpr int kTenEntries = 10;
constexpr std::size_t kTenEntry = 45;
constexpr std::size_t TenEntryOffset(int n) { return 10069 + kTenEntry * static_cast<std::size_t>(n - 1); }

/// Entries 0..20.
constexpr mailer_system::AddressTable kAddresses{13829, 21};
static_assert(TenEntryOffset(kTenEntries) + kTenEntry <= kAddresses.offset);
static_assert(kAddresses.End() <= mailer_system::kTrailerCrc.offset);

}  // namespace vx::fd_sys

#endif  // VX_FORMATS_FD_SYS_H_
