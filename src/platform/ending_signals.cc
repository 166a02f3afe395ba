#include "platform/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vx::ending_signals {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// A run has two or three new files aside at a time; the places are fixed so
// that the handler reads nothing that is being allocated or moved.
constexpr int kPlaces = 16;
constexpr std::size_t kPathRoom = 4096;

struct Place {
  std::atomic<bool> used{false};
  char path[kPathRoom];
};

Place places[kPlaces];
std::atomic<LastWords> last_words{nullptr};
int hold_depth = 0;
sigset_t mask_before_hold;

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

extern "C" void OnEndingSignal(int signal_number) {
  // Only async-signal-safe calls from here on: unlink, write (in the last
  // words), sigaction, sigprocmask, raise.
  for (Place& place : places)
    if (place.used.load(std::memory_order_acquire)) unlink(place.path);
  if (LastWords words = last_words.load(std::memory_order_acquire)) words();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

}  // namespace

void SetLastWords(LastWords words) { last_words.store(words, std::memory_order_release); }

void Install(LastWords words) {
  SetLastWords(words);
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSet();  // one ending at a time
  action.sa_flags = SA_RESTART;
  for (int signal_number : kSignals) {
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) continue;  // the caller's choice stays
    sigaction(signal_number, &action, nullptr);
  }
}

Held::Held() {
  if (hold_depth++ == 0) {
    const sigset_t set = EndingSet();
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
  }
}

Held::~Held() {
  if (--hold_depth == 0) sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

int RegisterTemporary(const std::string& host_path) {
  if (host_path.size() >= kPathRoom) return -1;
  for (int ticket = 0; ticket < kPlaces; ++ticket) {
    Place& place = places[ticket];
    if (place.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(place.path, host_path.c_str(), host_path.size() + 1);
    place.used.store(true, std::memory_order_release);
    return ticket;
  }
  return -1;
}

void ForgetTemporary(int ticket) {
  if (ticket < 0 || ticket >= kPlaces) return;
  places[ticket].used.store(false, std::memory_order_release);
}

}  // namespace vx::ending_signals
