#ifndef VX_FORMATS_SETUP_FD_H_
#define VX_FORMATS_SETUP_FD_H_

#include "formats/mailer_system.h"

/// FrontDoor's SETUP.FD: the shared mailer record with its own table.
namespace vx::setup_fd {

/// Entries 1..11, entry 1 at position 0.
constexpr mailer_system::AddressTable kAddresses{9976, 11};
static_assert(kAddresses.End() <= mailer_system::kTrailerCrc.offset);

}  // namespace vx::setup_fd

#endif  // VX_FORMATS_SETUP_FD_H_
