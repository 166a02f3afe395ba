#include "platform/host_platform.h"

#include <malloc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/ending_signals.h"
#include "platform/host_environment.h"
#include "platform/host_memory.h"
#include "platform/linux_machine.h"
#include "platform/local_clock.h"
#include "platform/plain_renderer.h"
#include "platform/real_file_system.h"
#include "platform/signal_break_control.h"
#include "platform/terminal_renderer.h"

namespace vx {
namespace {

void WriteAllOut(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nobody reads any more: the work goes on regardless
    done += static_cast<std::size_t>(n);
  }
}

// Output on its way to standard output, in a buffer of fixed place that a
// signal handler may print: the bytes it finds are whole, and with
// `guarded` it finds each piece either still pending or already written.
class StandardOutput {
 public:
  explicit StandardOutput(bool guarded) : guarded_(guarded), buffer_(new char[kRoom]) {}

  void Append(std::string_view text) {
    while (!text.empty()) {
      std::size_t used = used_.load(std::memory_order_relaxed);
      if (used == kRoom) {
        Flush();
        used = 0;
      }
      const std::size_t n = std::min(text.size(), kRoom - used);
      std::memcpy(buffer_.get() + used, text.data(), n);
      used_.store(used + n, std::memory_order_release);
      text.remove_prefix(n);
    }
  }
  std::size_t Pending() const { return used_.load(std::memory_order_relaxed); }

  void Flush() {
    std::optional<ending_signals::Held> held;
    if (guarded_) held.emplace();
    WriteAllOut(buffer_.get(), used_.load(std::memory_order_relaxed));
    used_.store(0, std::memory_order_release);
  }

  /// From a signal handler.
  void WritePending() const { WriteAllOut(buffer_.get(), used_.load(std::memory_order_acquire)); }

 private:
  static constexpr std::size_t kRoom = std::size_t{1} << 17;

  bool guarded_;
  std::unique_ptr<char[]> buffer_;
  std::atomic<std::size_t> used_{0};
};

// Passes each event on and sends what it produced at once, so the terminal
// is up to date whenever the program is busy elsewhere.
class FlushingRenderer : public ScreenRenderer {
 public:
  FlushingRenderer(ScreenRenderer& inner, StandardOutput& out) : inner_(inner), out_(out) {}

  void CellsChanged(const Screen& screen, int first, int count) override {
    inner_.CellsChanged(screen, first, count);
    out_.Flush();
  }
  void Cleared(const Screen& screen) override {
    inner_.Cleared(screen);
    out_.Flush();
  }
  void ScrolledUp(const Screen& screen, const ScreenRow& lost) override {
    inner_.ScrolledUp(screen, lost);
    out_.Flush();
  }
  void CursorChanged(const Screen& screen) override {
    inner_.CursorChanged(screen);
    out_.Flush();
  }
  void Finish(const Screen& screen) override {
    inner_.Finish(screen);
    out_.Flush();
  }

 private:
  ScreenRenderer& inner_;
  StandardOutput& out_;
};

// What the handler of an ending signal reads; set before it is installed.
const Screen* interrupted_screen = nullptr;
const StandardOutput* interrupted_output = nullptr;

// An interrupt that ends the program must not leave the terminal with a
// hidden cursor, a scroll region or a colour set.
void RestoreTerminal() {
  static const char kReset[] = "\x1b[0m\x1b[r\x1b[?25h\r\n";
  WriteAllOut(kReset, sizeof kReset - 1);
}

// A run cut short leaves its log as far as it got, as the end would have
// printed it. Nothing here takes memory or a lock; a screen caught in the
// middle of a change gives at worst one row half old, half new.
void PrintLogSoFar() {
  static char text[PlainRenderer::kFinalTextRoom];
  interrupted_output->WritePending();
  WriteAllOut(text, PlainRenderer::FinalText(*interrupted_screen, text));
}

bool IsUsableTerminal() {
  if (!isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return false;
  winsize size{};
  // The screen is drawn at fixed places; a smaller window gets the log.
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= kScreenColumns &&
         size.ws_row >= kScreenRows;
}

}  // namespace

int RunOnHost(int argc, char** argv, Driver driver) {
  // A reader that goes away must not cut the program short in its files.
  std::signal(SIGPIPE, SIG_IGN);
  // Memory the programs free is taken again by their next needs instead of
  // going back to the system: each fresh page costs a fault, and a run asks
  // for a few megabytes in passing (lists, sort keys, file images).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);

  HostEnvironment environment(argc, argv);
  RealFileSystem files;
  LinuxMachine machine;
  LocalClock clock;
  HostMemory memory;
  SignalBreakControl breaks;

  const bool terminal = IsUsableTerminal();
  StandardOutput out(!terminal);
  auto sink = [&out](std::string_view text) { out.Append(text); };
  std::unique_ptr<ScreenRenderer> renderer;
  std::unique_ptr<FlushingRenderer> flushing;
  Screen screen;
  if (terminal) {
    renderer = std::make_unique<TerminalRenderer>(sink, std::getenv("NO_COLOR") == nullptr);
    flushing = std::make_unique<FlushingRenderer>(*renderer, out);
    screen.SetRenderer(flushing.get());
    ending_signals::Install(RestoreTerminal);
  } else {
    // The log: rows that scroll off are collected and written in large
    // pieces, not one system call per line.
    renderer = std::make_unique<PlainRenderer>([&out](std::string_view text) {
      out.Append(text);
      if (out.Pending() >= 1 << 16) out.Flush();
    });
    screen.SetRenderer(renderer.get());
    interrupted_screen = &screen;
    interrupted_output = &out;
    ending_signals::Install(PrintLogSoFar);
  }
  Platform platform{files, screen, machine, environment, clock, memory, breaks};

  int code;
  try {
    code = driver(platform);
  } catch (...) {
    // The frame catches every stop it knows; this keeps the terminal sane
    // should anything else get through.
    code = 255;
  }
  {
    // The end's own output, whole; a signal that comes meanwhile ends the
    // program after it, without printing the log a second time.
    ending_signals::Held held;
    screen.Finish();
    screen.SetRenderer(nullptr);
    out.Flush();
    ending_signals::SetLastWords(nullptr);
  }
  breaks.Restore();
  return code;
}

}  // namespace vx
