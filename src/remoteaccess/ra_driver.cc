#include "remoteaccess/ra_driver.h"

#include <memory>

#include "common/frame.h"
#include "config/echo_config.h"

namespace vx {
namespace {

int Body(Frame& frame) {
  auto config = std::make_unique<EchoConfig>(frame.platform());
  config->ReadSystemFile();
  if (config->last_error > 0) return EndAfterSystemFileError(frame, config);
  config.reset();
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunRemoteAccess(Platform& platform) { return RunProgram(platform, ProgramKind::kRemoteAccess, Body); }

}  // namespace vx
