/*
 * Copies the command line and the program's path once at construction, whereas variables are read
 * from the process on each call.
 */
#include "platform/host_environment.h"

#include <climits>
#include <cstdlib>

namespace vx {

HostEnvironment::HostEnvironment(int argc, char** argv) {
  // Given no buffer, realpath allocates the result, hence the free below.
  if (char* real = realpath("/proc/self/exe", nullptr)) {
    program_path_ = real;
    std::free(real);
  } else if (argc > 0 && argv[0]) {
    program_path_ = argv[0];
  }
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

std::optional<std::string> HostEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace vx
