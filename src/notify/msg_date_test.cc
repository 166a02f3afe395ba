/*
 * Checks the message date text and the seconds count against fixed values and against a second
 * source: strftime for the text, the std::chrono calendar for the seconds. The last two tests
 * cover the MSGID text and the serials of a MsgIdSerials without a state file, whose uniqueness
 * rests on the last serial issued alone.
 */
#include "notify/msg_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "notify/msg_id.h"

namespace vx {
namespace {

TEST(FormatMsgDateTest, TwoDigitDayEnglishMonthYearAndTime) {
  struct Case {
    DateTime when;
    const char* want;
  };
  // The twelve months each occur, with one-digit days, hours, minutes and seconds to show the
  // leading zeros. The 55 that ends the first date leaves no trace in the text.
  const Case cases[] = {
      {{1995, 3, 5, 9, 7, 3, 55}, "05 Mar 95  09:07:03"},
      {{2003, 12, 25, 23, 59, 9, 0}, "25 Dec 03  23:59:09"},
      {{2000, 5, 1, 0, 0, 0, 0}, "01 May 00  00:00:00"},
      {{2024, 1, 31, 12, 30, 45, 0}, "31 Jan 24  12:30:45"},
      {{1991, 2, 9, 1, 2, 3, 0}, "09 Feb 91  01:02:03"},
      {{2002, 4, 10, 10, 0, 59, 0}, "10 Apr 02  10:00:59"},
      {{1996, 6, 2, 23, 0, 0, 0}, "02 Jun 96  23:00:00"},
      {{2007, 7, 19, 7, 7, 7, 0}, "19 Jul 07  07:07:07"},
      {{1998, 8, 20, 20, 20, 20, 0}, "20 Aug 98  20:20:20"},
      {{2009, 9, 30, 0, 59, 1, 0}, "30 Sep 09  00:59:01"},
      {{2014, 10, 3, 14, 15, 16, 0}, "03 Oct 14  14:15:16"},
      {{1993, 11, 11, 11, 11, 11, 0}, "11 Nov 93  11:11:11"},
      {{1997, 12, 8, 8, 0, 0, 0}, "08 Dec 97  08:00:00"},
      {{2026, 3, 28, 5, 4, 3, 0}, "28 Mar 26  05:04:03"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatMsgDate(c.when);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(text.size(), 19u) << text;  // the 20-byte field keeps its zero
  }
  const char* months[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                          "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  for (int m = 1; m <= 12; ++m) EXPECT_STREQ(MonthName(m), months[m - 1]);
}

TEST(FormatMsgDateTest, AgreesWithTheCLibraryOverEveryDayOfTwentyYears) {
  // Every day of 1990 to 2009 (year digits 0 to 9 twice, each month, days 1
  // to 9 and 10 to 31), against strftime in the "C" locale.
  using namespace std::chrono;
  for (sys_days day = sys_days{year{1990} / 1 / 1}; day < sys_days{year{2010} / 1 / 1};
       day += days{1}) {
    const year_month_day ymd{day};
    DateTime when{static_cast<int>(ymd.year()), static_cast<int>(unsigned{ymd.month()}),
                  static_cast<int>(unsigned{ymd.day()}), 0, 0, 0, 0};
    // Gives successive days different times. Day 7305, 1 January 1990, yields 7305 * 7919 % 86400
    // = 46695, which is 12:58:15.
    const int of_day = static_cast<int>((day.time_since_epoch().count() * 7919) % 86400);
    when.hour = of_day / 3600;
    when.minute = of_day / 60 % 60;
    when.second = of_day % 60;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = when.year - 1900;
    tm.tm_mon = when.month - 1;
    tm.tm_mday = when.day;
    tm.tm_hour = when.hour;
    tm.tm_min = when.minute;
    tm.tm_sec = when.second;
    char want[32];
    // strftime returns the length without the zero, and 0 if the buffer were too small, so one
    // check covers both.
    ASSERT_EQ(std::strftime(want, sizeof want, "%d %b %y  %H:%M:%S", &tm), 19u);
    ASSERT_EQ(FormatMsgDate(when), want);
  }
}

std::uint32_t CalendarSeconds(const DateTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  // Unsigned 32-bit arithmetic, as in the tested function, holds the seconds of 2101, which are
  // past the signed range.
  return static_cast<std::uint32_t>(day.time_since_epoch().count()) * 86400u +
         static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second);
}

TEST(SecondsSince1970Test, AgreesWithTheCalendarUpTo2099) {
  // The dates sit at the edges of the leap rule, 2000 included, and of the number range: 19
  // January 2038 03:14:08 is 2^31, one more than a signed 32-bit count holds.
  const DateTime dates[] = {
      {1970, 1, 1, 0, 4, 15, 0},  {1972, 2, 29, 12, 0, 0, 0},    {1972, 3, 1, 0, 0, 0, 0},
      {1995, 3, 5, 9, 7, 3, 0},   {2000, 2, 29, 23, 59, 59, 0},  {2000, 12, 31, 0, 0, 1, 0},
      {2038, 1, 19, 3, 14, 8, 0}, {2099, 12, 31, 23, 59, 59, 0},
  };
  for (const DateTime& t : dates) {
    SCOPED_TRACE(FormatMsgDate(t));
    EXPECT_EQ(SecondsSince1970(t), CalendarSeconds(t));
  }
  EXPECT_EQ(SecondsSince1970({1970, 1, 1, 0, 4, 15, 0}), 255u);
}

TEST(SecondsSince1970Test, CountsEveryFourthYearAsLeapBeyond2099) {
  // 2100 is no leap year on the calendar but is one by this count.
  EXPECT_EQ(SecondsSince1970({2101, 1, 1, 0, 0, 0, 0}),
            CalendarSeconds({2101, 1, 1, 0, 0, 0, 0}) + 86400u);
  // 29 February 2100 is counted, so 28 February and 1 March lie two days apart.
  EXPECT_EQ(SecondsSince1970({2100, 3, 1, 0, 0, 0, 0}),
            SecondsSince1970({2100, 2, 28, 0, 0, 0, 0}) + 2 * 86400u);
}

TEST(MsgIdTest, LowerCaseHexSerialAfterTheShortAddress) {
  EXPECT_EQ(HexLong(0), "00000000");
  EXPECT_EQ(HexLong(0xDEADBEEFu), "deadbeef");
  EXPECT_EQ(MakeMsgId({2, 280, 1, 0}, 255), "\x01MSGID: 2:280/1 000000ff");
  EXPECT_EQ(MakeMsgId({2, 280, 1, 7}, 0x12345678u), "\x01MSGID: 2:280/1.7 12345678");
}

TEST(MsgIdSerialsTest, SerialsOfOneRunOnlyGoUp) {
  MsgIdSerials serials;
  const FidoAddress aka{2, 280, 1, 0};
  // Each clock value is compared with the last serial issued: 999 is not above 1002 and gives
  // 1003, while 2000 is above 1003 and stands.
  EXPECT_EQ(serials.Next(aka, 1000), 1000u);
  EXPECT_EQ(serials.Next(aka, 1000), 1001u);  // same second
  EXPECT_EQ(serials.Next(aka, 1000), 1002u);
  EXPECT_EQ(serials.Next(aka, 999), 1003u);   // clock set back
  EXPECT_EQ(serials.Next(aka, 2000), 2000u);  // clock ahead again
}

}  // namespace
}  // namespace vx
