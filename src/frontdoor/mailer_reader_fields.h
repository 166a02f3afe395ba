#ifndef VX_FRONTDOOR_MAILER_READER_FIELDS_H_
#define VX_FRONTDOOR_MAILER_READER_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/record.h"

/// Fields of SETUP.FD and FD.SYS that the converters carry over untouched
/// but that other readers of the files look at first: the mailers refuse a
/// file without the signature, and find their folders through the paths.
namespace vx::mailer_system {

/// "JoHo" and a NUL, at the very start of the file.
constexpr std::size_t kSignatureSize = 5;
constexpr std::string_view kSignature{"JoHo\0", kSignatureSize};

/// NUL-terminated directories, like the system path.
constexpr TextField kMessageBasePath{8311, 71};  ///< the board-numbered message base
constexpr TextField kNetmailPath{9477, 71};

}  // namespace vx::mailer_system

#endif  // VX_FRONTDOOR_MAILER_READER_FIELDS_H_
