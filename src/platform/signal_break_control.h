#ifndef VX_PLATFORM_SIGNAL_BREAK_CONTROL_H_
#define VX_PLATFORM_SIGNAL_BREAK_CONTROL_H_

#include <csignal>

#include "platform/host.h"

namespace vx {

/// The keyboard interrupt as SIGINT: ignored between `Ignore` and `Restore`.
class SignalBreakControl : public BreakControl {
 public:
  ~SignalBreakControl() override { Restore(); }

  void Ignore() override;
  void Restore() override;

 private:
  bool ignoring_ = false;
  struct sigaction saved_ {};
};

}  // namespace vx

#endif  // VX_PLATFORM_SIGNAL_BREAK_CONTROL_H_
