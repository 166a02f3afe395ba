#ifndef VX_PLATFORM_ENDING_SIGNALS_H_
#define VX_PLATFORM_ENDING_SIGNALS_H_

#include <string>

namespace vx {

/// The signals that end a program and that it may catch: SIGTERM, SIGHUP,
/// SIGINT and SIGQUIT.
namespace ending_signals {

/// Called by the handler after the temporaries are gone, before the program
/// dies of the signal. Must be async-signal-safe.
using LastWords = void (*)();

/// Installs the handler for each ending signal that is not ignored (what
/// the caller of the program asked for stays). The handler removes the
/// registered temporaries, calls `last_words` and ends the program by the
/// same signal.
void Install(LastWords last_words);
/// Changes the last words; nullptr when all has been said.
void SetLastWords(LastWords last_words);

/// Holds (blocks) the ending signals while it lives; one that comes
/// meanwhile is handled when the outermost hold ends.
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

/// Registers a temporary file that an ending signal must remove; returns
/// its ticket, or -1 when all places are taken (it is then only removed by
/// a later run). Call with the signals held, right after creating it.
[[nodiscard]] int RegisterTemporary(const std::string& host_path);
/// The file is gone or has become the real thing. Call with the signals
/// held, right after the rename or removal.
void ForgetTemporary(int ticket);

}  // namespace ending_signals
}  // namespace vx

#endif  // VX_PLATFORM_ENDING_SIGNALS_H_
