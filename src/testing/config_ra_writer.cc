/*
 * Builds a CONFIG.RA image from the version bytes and the address table, leaving all else zero.
 */
#include "testing/config_ra_writer.h"

#include <algorithm>

#include "common/record.h"
#include "formats/config_ra.h"

namespace vx::testing {

std::vector<std::uint8_t> ConfigRa::Bytes() const {
  // At least kSize bytes, so that the fields fit even when a smaller size is asked for; the last
  // resize cuts it.
  std::vector<std::uint8_t> bytes(std::max(size, config_ra::kSize), 0);
  RecordWriter out(bytes.data(), bytes.size());
  out.Set(config_ra::kMajorVersion, major);
  out.Set(config_ra::kMinorVersion, minor);
  const std::size_t count = std::min<std::size_t>(addresses.size(), config_ra::kAddressCount);
  for (std::size_t k = 0; k < count; ++k)
    out.SetAddress(config_ra::Address(static_cast<int>(k)), addresses[k]);
  bytes.resize(size);
  return bytes;
}

}  // namespace vx::testing
