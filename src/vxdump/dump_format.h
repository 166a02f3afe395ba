#ifndef VX_VXDUMP_DUMP_FORMAT_H_
#define VX_VXDUMP_DUMP_FORMAT_H_

#include <optional>
#include <string>
#include <string_view>

namespace vx::dump {

enum class Format {
  kSetupVx,
  kAreaFile,
  kAreaIndex,
  kNodeFile,
  kNodeIndex,
  kStoredMsg,
  kMessagesRa,
  kConfigRa,
  kFolderFd,
  kImFolder,
  kSetupFd,
  kFdSys,
};

/// The format's name: the file name it is told by ("SETUP.VX"), "*.MSG"
/// for stored messages.
std::string_view FormatName(Format format);

/// The format of a file by its name (the last path component, case-blind).
std::optional<Format> FormatOfPath(std::string_view path);

/// The format an option names: a format name or a file name of that
/// format ("msg" and "1.MSG" both give kStoredMsg), case-blind.
std::optional<Format> FormatByOption(std::string_view name);

/// The names --format accepts, separated by blanks.
std::string FormatNames();

}  // namespace vx::dump

#endif  // VX_VXDUMP_DUMP_FORMAT_H_
