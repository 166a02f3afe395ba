#ifndef VX_COMMON_DOS_PATHS_H_
#define VX_COMMON_DOS_PATHS_H_

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vx {

/// The arguments joined by single blanks, blanks trimmed at both ends.
std::string CommandTail(const Environment& environment);
/// Directory part, with its trailing separator, of the full expansion.
std::string DirectoryOf(FileSystem& files, std::string_view path);
/// True when NormaliseDir(text), expanded, names a directory.
bool DirectoryExists(FileSystem& files, std::string_view text);
/// The directory of the running program's own file.
std::string ProgramDirectory(Platform& platform);

}  // namespace vx

#endif  // VX_COMMON_DOS_PATHS_H_
