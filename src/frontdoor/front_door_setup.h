#ifndef VX_FRONTDOOR_FRONT_DOOR_SETUP_H_
#define VX_FRONTDOOR_FRONT_DOOR_SETUP_H_

#include <string>

#include "mailer/mailer_system_file.h"

namespace vx {

/// SETUP.FD, found through the variable FD.
class FrontDoorSetup : public MailerSystemFile {
 public:
  explicit FrontDoorSetup(Platform& platform);

 protected:
  /// FD up to and including its first blank, normalised and upper-cased.
  std::string WorkOutDirectory() override;
  std::string LoadOpenErrorText(const std::string& path) override;
  /// The sealing work buffer must be had in one block.
  bool MemoryForSealing() override;
  /// An exhausted heap: the run-time error stop.
  void ReportNoMemoryForSealing() override;
};

}  // namespace vx

#endif  // VX_FRONTDOOR_FRONT_DOOR_SETUP_H_
