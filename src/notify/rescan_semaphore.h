#ifndef VX_NOTIFY_RESCAN_SEMAPHORE_H_
#define VX_NOTIFY_RESCAN_SEMAPHORE_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace vx {

/// The semaphore file that makes the mailer rescan its netmail: FDRESCAN.NOW
/// (mailer 1) or IMRESCAN.NOW (mailer 2) in `directory`; empty for others.
std::string RescanSemaphoreName(const std::string& directory, std::uint8_t mailer);

/// Creates or empties the mailer's semaphore file. A file that cannot be
/// created is passed over in silence.
void DropRescanSemaphore(FileSystem& files, const std::string& directory, std::uint8_t mailer);

}  // namespace vx

#endif  // VX_NOTIFY_RESCAN_SEMAPHORE_H_
