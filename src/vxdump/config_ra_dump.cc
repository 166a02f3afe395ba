/*
 * Prints a CONFIG.RA as text: its version, the MESSAGES.RA layout its major version implies, and
 * the address table.
 */
#include <string>

#include "common/text.h"
#include "formats/config_ra.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace cr = config_ra;

void DumpConfigRa(const Source& source, Printer& out) {
  const RecordReader config = source.Reader();
  if (source.bytes.size() < cr::kSize)
    out.Warning("shorter than the " + Dec(cr::kSize) +
                " bytes the converter reads: " + "the missing bytes read as zeros");
  const std::uint8_t major = config.Get(cr::kMajorVersion);
  out.Field("version", Dec(major) + "." + Dec2(config.Get(cr::kMinorVersion)));
  // Only major 1 selects the 128-byte records; a 0 read from a file too short to hold the version
  // counts as 2.x.
  out.Field("MESSAGES.RA layout", major == 1 ? "1.x, 128-byte records" : "2.x, 224-byte records");
  // `section` stays open until the function returns, so the addresses are printed inside it.
  Printer::Section section(out, "addresses");
  for (int k = 0; k < cr::kAddressCount; ++k) {
    const FidoAddress address = config.Address(cr::Address(k));
    out.Field("address " + Dec(k),
              Address(address) + (address == FidoAddress{} ? " (unused)" : ""));
  }
}

}  // namespace vx::dump
