/*
 * Builds the JSON view of a CONFIG.RA from the same fields as the text view, with the version as
 * separate numbers and the layout as 1 or 2.
 */
#include "formats/config_ra.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace cr = config_ra;

Json JsonConfigRa(const Source& source) {
  const RecordReader config = source.Reader();
  const std::uint8_t major = config.Get(cr::kMajorVersion);
  Json addresses = Json::array();
  for (int k = 0; k < cr::kAddressCount; ++k) {
    const FidoAddress address = config.Address(cr::Address(k));
    // Unused addresses stay in the array, flagged, so an element's index equals its number.
    addresses.push_back(Json{{"number", k},
                             {"address", JsonAddress(address)},
                             {"unused", address == FidoAddress{}}});
  }
  return Json{{"version", Json{{"major", major}, {"minor", config.Get(cr::kMinorVersion)}}},
              {"messages_ra_layout", major == 1 ? 1 : 2},
              {"addresses", std::move(addresses)}};
}

}  // namespace vx::dump
