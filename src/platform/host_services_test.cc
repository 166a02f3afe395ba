/*
 * Checks the services that answer from the process itself: SIGINT handling, local time, and the
 * environment with the command line. These are process-wide, so each test puts back or removes
 * what it changed, for the sake of the tests after it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <ctime>

#include "platform/host_environment.h"
#include "platform/local_clock.h"
#include "platform/signal_break_control.h"

namespace vx {
namespace {

// Does nothing; its address shows whether the earlier handler is back in place.
void Noted(int) {}

using Handler = void (*)(int);

Handler CurrentSigint() {
  struct sigaction now {};
  // With no new action given, sigaction only reports the current one.
  sigaction(SIGINT, nullptr, &now);
  return now.sa_handler;
}

TEST(SignalBreakControlTest, IgnoresSigintAndPutsTheOldHandlingBack) {
  Handler before = std::signal(SIGINT, Noted);
  {
    SignalBreakControl breaks;
    breaks.Restore();  // nothing to put back yet
    EXPECT_EQ(CurrentSigint(), Noted);
    breaks.Ignore();
    // The second call must not save SIG_IGN as the old handling, or Restore would leave the
    // interrupt ignored.
    breaks.Ignore();
    EXPECT_EQ(CurrentSigint(), SIG_IGN);
    std::raise(SIGINT);  // ignored: the test goes on
    breaks.Restore();
    EXPECT_EQ(CurrentSigint(), Noted);
    breaks.Restore();
    EXPECT_EQ(CurrentSigint(), Noted);
    breaks.Ignore();
  }
  // Leaving scope restores as well.
  EXPECT_EQ(CurrentSigint(), Noted);
  std::signal(SIGINT, before);
}

TEST(LocalClockTest, FollowsTz) {
  const char* old = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  // POSIX counts offsets westward, so -5:30 is five and a half hours ahead of UTC; the half hour
  // tests the minutes too.
  for (const char* tz : {"UTC0", "XXX-5:30"}) {
    setenv("TZ", tz, 1);
    tzset();
    // Read before the clock under test, so the difference below cannot be negative in normal
    // running.
    std::time_t now = std::time(nullptr);
    DateTime got = LocalClock().Now();
    std::tm want{};
    localtime_r(&now, &want);
    // Allow for the second turning over between the two readings.
    std::tm got_tm{};
    got_tm.tm_year = got.year - 1900;
    got_tm.tm_mon = got.month - 1;
    got_tm.tm_mday = got.day;
    got_tm.tm_hour = got.hour;
    got_tm.tm_min = got.minute;
    got_tm.tm_sec = got.second;
    // timegm on both sides applies no zone, leaving the plain difference in seconds.
    EXPECT_LE(std::difftime(timegm(&got_tm), timegm(&want)), 2.0) << tz;
    EXPECT_GE(std::difftime(timegm(&got_tm), timegm(&want)), 0.0) << tz;
    EXPECT_GE(got.hundredths, 0);
    EXPECT_LE(got.hundredths, 99);
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(HostEnvironmentTest, ArgumentsVariablesAndOwnPath) {
  char name[] = "anything";
  char first[] = "2:280/100";
  char second[] = "UNLINKED";
  char* argv[] = {name, first, second, nullptr};
  HostEnvironment environment(3, argv);
  EXPECT_EQ(environment.Arguments(), (std::vector<std::string>{"2:280/100", "UNLINKED"}));
  // The real executable, not whatever argv[0] claims.
  std::string path = environment.ProgramPath();
  EXPECT_EQ(path.front(), '/');
  // Holds only while the test executable keeps this name.
  EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "platform_tests");
  setenv("VX_TEST_VARIABLE", "C:\\VX ", 1);
  EXPECT_EQ(environment.Get("VX_TEST_VARIABLE"), "C:\\VX ");
  unsetenv("VX_TEST_VARIABLE");
  EXPECT_EQ(environment.Get("VX_TEST_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace vx
