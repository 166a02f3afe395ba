#ifndef VX_VXDUMP_DUMPS_H_
#define VX_VXDUMP_DUMPS_H_

#include <cstdint>
#include <vector>

#include "vxdump/dump_format.h"
#include "vxdump/printer.h"
#include "vxdump/source.h"

/// One printer per format. Each reads only `source` (and the files beside
/// it that it names) and prints damage as warnings, never failing.
namespace vx::dump {

void DumpSetupVx(const Source& source, Printer& out);
/// AREAFILE.VX, with AREAFILE.VXX beside it checked against the blocks.
void DumpAreaFile(const Source& source, Printer& out);
void DumpAreaIndex(const Source& source, Printer& out);
/// NODEFILE.VX, with NODEFILE.VXX beside it checked against the records.
void DumpNodeFile(const Source& source, Printer& out);
void DumpNodeIndex(const Source& source, Printer& out);
void DumpStoredMsg(const Source& source, Printer& out);
void DumpMessagesRa(const Source& source, Printer& out);
void DumpConfigRa(const Source& source, Printer& out);
void DumpFolderFd(const Source& source, Printer& out);
void DumpImFolder(const Source& source, Printer& out);
void DumpSetupFd(const Source& source, Printer& out);
void DumpFdSys(const Source& source, Printer& out);

void Dump(Format format, const Source& source, Printer& out);

/// The processor version a SETUP.VX image states; the oldest revision
/// counts as major version 1 whatever its byte holds.
struct SetupVersion {
  int major = 0, minor = 0;
};
SetupVersion VersionOfSetup(const std::vector<std::uint8_t>& bytes);

}  // namespace vx::dump

#endif  // VX_VXDUMP_DUMPS_H_
