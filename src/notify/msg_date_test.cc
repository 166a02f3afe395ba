#include "notify/msg_date.h"

#include <gtest/gtest.h>

#include <chrono>

#include "notify/msg_id.h"

namespace vx {
namespace {

TEST(FormatMsgDateTest, DayMonthTextYearAndTime) {
  struct Case {
    DateTime when;
    const char* want;
  };
  const Case cases[] = {
      {{1995, 3, 5, 9, 7, 3, 55}, "5 Mrt 95  09:07:03"},
      {{2003, 12, 25, 23, 59, 9, 0}, "25 Dec 03  23:59:09"},
      {{2000, 5, 1, 0, 0, 0, 0}, "1 Mei 00  00:00:00"},
      {{2024, 1, 31, 12, 30, 45, 0}, "31 Jan 24  12:30:45"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMsgDate(c.when), c.want);
  const char* months[] = {"Jan ", "Feb ", "Mrt ", "Apr ", "Mei ", "Jun ",
                          "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  for (int m = 1; m <= 12; ++m) EXPECT_STREQ(MonthName(m), months[m - 1]);
}

std::uint32_t CalendarSeconds(const DateTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  return static_cast<std::uint32_t>(day.time_since_epoch().count()) * 86400u +
         static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second);
}

TEST(SecondsSince1970Test, AgreesWithTheCalendarUpTo2099) {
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
  EXPECT_EQ(serials.Next(aka, 1000), 1000u);
  EXPECT_EQ(serials.Next(aka, 1000), 1001u);  // same second
  EXPECT_EQ(serials.Next(aka, 1000), 1002u);
  EXPECT_EQ(serials.Next(aka, 999), 1003u);   // clock set back
  EXPECT_EQ(serials.Next(aka, 2000), 2000u);  // clock ahead again
}

}  // namespace
}  // namespace vx
