#ifndef VX_VXDUMP_COMMAND_H_
#define VX_VXDUMP_COMMAND_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx::dump {

constexpr int kExitPrinted = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;

/// The whole program: `arguments` without the program name. Prints each
/// file to `out`, errors and the usage text to `err`; answers the exit code.
int RunVxDump(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
              std::ostream& err);

}  // namespace vx::dump

#endif  // VX_VXDUMP_COMMAND_H_
