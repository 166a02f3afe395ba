#ifndef VX_REMOTEACCESS_CONVERT_AREAS_H_
#define VX_REMOTEACCESS_CONVERT_AREAS_H_

#include "config/descriptions.h"
#include "remoteaccess/control_file.h"
#include "remoteaccess/ra_config.h"

namespace vx {

class Frame;

/// Where the area names come from.
struct NameModes {
  bool description = false;  ///< the area manager's descriptions
  bool external = false;     ///< the descriptions file (first matching entry)
  const DescriptionTable* descriptions = nullptr;
};

/// Builds MESSAGES.RA from the area file: the blank records, then one record
/// per area at its board or JAM position. Halts on every failure, leaving
/// the previous MESSAGES.RA in place. Counts the groups' JAM start boards up
/// in `settings` as it places JAM areas.
void ConvertAreas(Frame& frame, ControlSettings& settings, const RaSystem& ra,
                  const NameModes& modes);

}  // namespace vx

#endif  // VX_REMOTEACCESS_CONVERT_AREAS_H_
