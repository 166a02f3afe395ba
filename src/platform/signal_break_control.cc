#include "platform/signal_break_control.h"

namespace vx {

void SignalBreakControl::Ignore() {
  if (ignoring_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGINT, &ignore, &saved_) == 0) ignoring_ = true;
}

void SignalBreakControl::Restore() {
  if (!ignoring_) return;
  sigaction(SIGINT, &saved_, nullptr);
  ignoring_ = false;
}

}  // namespace vx
