/*
 * Hands a file to the dump function of its format, passing the source and printer through
 * unchanged. Each case returns at once, and there is no default: a Format value added without a
 * case here would print nothing, so the enum and this switch must grow together.
 */
#include "vxdump/dumps.h"

namespace vx::dump {

void Dump(Format format, const Source& source, Printer& out) {
  switch (format) {
    case Format::kSetupVx:
      return DumpSetupVx(source, out);
    case Format::kAreaFile:
      return DumpAreaFile(source, out);
    case Format::kAreaIndex:
      return DumpAreaIndex(source, out);
    case Format::kNodeFile:
      return DumpNodeFile(source, out);
    case Format::kNodeIndex:
      return DumpNodeIndex(source, out);
    case Format::kStoredMsg:
      return DumpStoredMsg(source, out);
    case Format::kMessagesRa:
      return DumpMessagesRa(source, out);
    case Format::kConfigRa:
      return DumpConfigRa(source, out);
    case Format::kFolderFd:
      return DumpFolderFd(source, out);
    case Format::kImFolder:
      return DumpImFolder(source, out);
    case Format::kSetupFd:
      return DumpSetupFd(source, out);
    case Format::kFdSys:
      return DumpFdSys(source, out);
  }
}

}  // namespace vx::dump
