/*
 * Runs small drivers through RunOnHost in forked children and judges them from outside: by the
 * bytes on standard output, the exit status and the files left behind. Output goes to a pipe or a
 * pseudo-terminal, and variables are set after the fork, so the test process keeps its own. The
 * parent closes its copy of the write end, reads to the end and only then waits, since a child
 * blocked on a full pipe would never exit.
 */
#include "platform/host_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstring>

namespace vx {
namespace {

int DrawingDriver(Platform& platform) {
  Screen& screen = platform.screen;
  screen.Clear();
  // Character 0xC9 of code page 437 is the corner that comes out as U+2554; attribute 0x1F is
  // bright white on blue, the 97;44 of the colour check.
  screen.Put(0, 0x1FC9);
  // Column 0, row 2: this leaves the empty line between corner and text in the expected log. The
  // line end then moves the cursor to row 3, which is 4;1 in the terminal's count from 1.
  screen.SetCursor(0, 2);
  screen.WriteText(platform.environment.Arguments().at(0) + "\r\n");
  return 42;
}

// Takes over `fd` and closes it. On a pipe the end comes only when no process holds the write end
// any more, so callers close theirs first.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  // A terminal's master side ends with EIO once the program is gone.
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// A terminal turns each "\n" written to it into "\r\n"; without the returns its log compares equal
// to the one from a pipe.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct Outcome {
  // Stays -1 for a child that did not exit by itself, so a crash cannot pass for an exit code.
  int code = -1;
  std::string out, err;
};

// Runs DrawingDriver through RunOnHost in a child process whose standard
// output is a pipe or, given a size, a terminal of that size.
Outcome RunChild(std::optional<winsize> terminal, const char* term, const char* no_color) {
  int err_pipe[2], out_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  // With a terminal this stays -1 in the parent, because only the child opens the slave side;
  // there is then nothing to close after the fork.
  int reader, writer_for_child = -1;
  std::string slave_name;
  if (terminal) {
    reader = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(reader, 0);
    EXPECT_EQ(grantpt(reader), 0);
    EXPECT_EQ(unlockpt(reader), 0);
    slave_name = ptsname(reader);
    // The size has to be set before the fork, as RunOnHost asks for it once, at its start.
    EXPECT_EQ(ioctl(reader, TIOCSWINSZ, &*terminal), 0);
  } else {
    EXPECT_EQ(pipe(out_pipe), 0);
    reader = out_pipe[0];
    writer_for_child = out_pipe[1];
  }
  pid_t child = fork();
  if (child == 0) {
    if (terminal) {
      // As leader of a new session the child is cut off from the terminal the tests run in, and
      // takes the one it opens next as its own.
      setsid();
      writer_for_child = open(slave_name.c_str(), O_RDWR);
    }
    dup2(writer_for_child, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    if (term) setenv("TERM", term, 1); else unsetenv("TERM");
    if (no_color) setenv("NO_COLOR", no_color, 1); else unsetenv("NO_COLOR");
    char name[] = "prog", argument[] = "hello";
    char* argv[] = {name, argument, nullptr};
    // _exit skips the exit handlers and the stdio buffers inherited from the test process, which
    // would otherwise run or be printed twice.
    _exit(RunOnHost(2, argv, DrawingDriver));
  }
  if (writer_for_child >= 0) close(writer_for_child);
  close(err_pipe[1]);
  Outcome outcome;
  outcome.out = ReadAll(reader);
  outcome.err = ReadAll(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(RunOnHostTest, PlainOutputIntoAPipe) {
  // TERM names a capable terminal here, yet a pipe must still get the log.
  Outcome run = RunChild(std::nullopt, "xterm", nullptr);
  EXPECT_EQ(run.code, 42);
  EXPECT_EQ(run.out, "\u2554\n\nhello\n");
  EXPECT_EQ(run.err, "");
}

TEST(RunOnHostTest, PicksTheRendererByTerminal) {
  const std::string plain = "\u2554\n\nhello\n";
  struct Case {
    unsigned short columns, rows;
    const char* term;
    const char* no_color;
    // `coloured` counts only where `drawn` is set. 80 by 25 is the smallest window that is drawn
    // in; 79 columns or 24 rows get the log.
    bool drawn, coloured;
  } cases[] = {
      {100, 30, "xterm", nullptr, true, true},
      {80, 25, "xterm-256color", "", true, false},  // NO_COLOR with any value
      {79, 40, "xterm", nullptr, false, false},     // too narrow
      {120, 24, "xterm", nullptr, false, false},    // too short
      {100, 30, "dumb", nullptr, false, false},
      {100, 30, nullptr, nullptr, false, false},
  };
  for (const Case& c : cases) {
    winsize size{};
    size.ws_col = c.columns;
    size.ws_row = c.rows;
    Outcome run = RunChild(size, c.term, c.no_color);
    std::string where = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " +
                        (c.term ? c.term : "(no TERM)");
    EXPECT_EQ(run.code, 42) << where;
    EXPECT_EQ(run.err, "") << where;
    if (c.drawn) {
      EXPECT_NE(run.out.find("\x1b[2J"), std::string::npos) << where;
      EXPECT_NE(run.out.find("\u2554"), std::string::npos) << where;
      // Compared both ways: colour must appear when wanted and be absent when NO_COLOR is set.
      EXPECT_EQ(run.out.find("\x1b[97;44m") != std::string::npos, c.coloured) << where;
      // The cursor ends where the program left it, shown.
      EXPECT_NE(run.out.find("\x1b[4;1H\x1b[?25h"), std::string::npos) << where;
    } else {
      EXPECT_EQ(WithoutCarriageReturns(run.out), plain) << where;
    }
  }
}

// Scrolls 40 lines through the screen, starts a new version of
// T:\FOLDER.FD aside and then gets the signal VX_TEST_SIGNAL names.
int SignalledDriver(Platform& platform) {
  const int signal_number = std::stoi(platform.environment.Get("VX_TEST_SIGNAL").value_or("0"));
  if (platform.environment.Get("VX_TEST_IGNORE_BREAK")) platform.breaks.Ignore();
  for (int i = 1; i <= 40; ++i) platform.screen.WriteText("line " + std::to_string(i) + "\r\n");
  std::unique_ptr<File> file;
  std::string path;
  // Each failure returns 1, which matches none of the expected results, so a broken setup is not
  // taken for a signal's effect.
  if (platform.files.CreateAside("T:\\FOLDER.FD", &file, &path) != 0) return 1;
  std::size_t put = 0;
  if (file->Write("new", 3, &put) != 0) return 1;
  // An ending signal stops the process inside this call, with the new file still open and on disk.
  // The lines below run only when the signal is ignored, and then they remove the file themselves.
  raise(signal_number);
  if (file->Close() != 0) return 1;
  if (platform.files.Remove(path) != 0) return 1;
  return 42;
}

TEST(RunOnHostTest, AnEndingSignalLeavesTheLogSoFarAndNoTemporary) {
  std::string expected;
  for (int i = 1; i <= 40; ++i) expected += "line " + std::to_string(i) + "\n";
  struct Case {
    int signal_number;
    bool ignore_break;  // as the converters do while they run
    int status;         // the exit code, or 128 + the signal that ended it
  } cases[] = {
      {SIGTERM, false, 128 + SIGTERM}, {SIGHUP, false, 128 + SIGHUP},
      {SIGQUIT, false, 128 + SIGQUIT}, {SIGINT, false, 128 + SIGINT},
      {SIGINT, true, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) + (c.ignore_break ? ", ignored" : ""));
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "vx-signal-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::ofstream(dir / "FOLDER.FD") << "old";
    int out_pipe[2];
    ASSERT_EQ(pipe(out_pipe), 0);
    pid_t child = fork();
    if (child == 0) {
      dup2(out_pipe[1], STDOUT_FILENO);
      close(out_pipe[0]);
      // Set before RunOnHost so that the driver's T: leads to the directory checked below.
      setenv("DOSDRIVE_T", dir.c_str(), 1);
      setenv("VX_TEST_SIGNAL", std::to_string(c.signal_number).c_str(), 1);
      if (c.ignore_break) setenv("VX_TEST_IGNORE_BREAK", "1", 1);
      unsetenv("TERM");
      // No core file from SIGQUIT.
      signal(SIGQUIT, SIG_DFL);
      char name[] = "prog";
      char* argv[] = {name, nullptr};
      _exit(RunOnHost(1, argv, SignalledDriver));
    }
    close(out_pipe[1]);
    const std::string out = ReadAll(out_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Folds both kinds of ending into one number, as shells do: SIGTERM, signal 15, gives 143,
    // while the ignored SIGINT gives the driver's 42.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), c.status);
    EXPECT_EQ(out, expected);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Exactly one name: the file begun aside is gone, and the old one was neither removed nor, as
    // its content shows, replaced.
    EXPECT_EQ(names, std::vector<std::string>{"FOLDER.FD"});
    std::ifstream old(dir / "FOLDER.FD");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace vx
