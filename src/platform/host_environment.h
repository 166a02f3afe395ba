#ifndef VX_PLATFORM_HOST_ENVIRONMENT_H_
#define VX_PLATFORM_HOST_ENVIRONMENT_H_

#include <string>
#include <vector>

#include "platform/host.h"

namespace vx {

/// The process's environment variables and command line.
class HostEnvironment : public Environment {
 public:
  HostEnvironment(int argc, char** argv);

  std::optional<std::string> Get(const std::string& name) const override;
  /// The executable's real path, or argv[0] where the system does not say.
  std::string ProgramPath() const override { return program_path_; }
  const std::vector<std::string>& Arguments() const override { return arguments_; }

 private:
  std::string program_path_;
  std::vector<std::string> arguments_;
};

}  // namespace vx

#endif  // VX_PLATFORM_HOST_ENVIRONMENT_H_
