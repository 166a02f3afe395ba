#include "platform/host_platform.h"

#include <malloc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

class StandardOutput {
 public:
  void Append(std::string_view text) { pending_ += text; }
  std::size_t Pending() const { return pending_.size(); }

  void Flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
      ssize_t n = write(STDOUT_FILENO, pending_.data() + done, pending_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // nobody reads any more: the work goes on regardless
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
  }

 private:
  std::string pending_;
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

// An interrupt that ends the program must not leave the terminal with a
// hidden cursor, a scroll region or a colour set.
extern "C" void RestoreTerminalAndDie(int signal_number) {
  static const char kReset[] = "\x1b[0m\x1b[r\x1b[?25h\r\n";
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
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

  StandardOutput out;
  auto sink = [&out](std::string_view text) { out.Append(text); };
  std::unique_ptr<ScreenRenderer> renderer;
  std::unique_ptr<FlushingRenderer> flushing;
  Screen screen;
  if (IsUsableTerminal()) {
    renderer = std::make_unique<TerminalRenderer>(sink, std::getenv("NO_COLOR") == nullptr);
    flushing = std::make_unique<FlushingRenderer>(*renderer, out);
    screen.SetRenderer(flushing.get());
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      if (std::signal(signal_number, RestoreTerminalAndDie) == SIG_IGN)
        std::signal(signal_number, SIG_IGN);  // keep what the caller asked for
  } else {
    // The log: rows that scroll off are collected and written in large
    // pieces, not one system call per line.
    renderer = std::make_unique<PlainRenderer>([&out](std::string_view text) {
      out.Append(text);
      if (out.Pending() >= 1 << 16) out.Flush();
    });
    screen.SetRenderer(renderer.get());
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
  screen.Finish();
  screen.SetRenderer(nullptr);
  out.Flush();
  breaks.Restore();
  return code;
}

}  // namespace vx
