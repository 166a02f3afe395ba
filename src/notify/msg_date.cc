/*
 * Turns a DateTime into the 19-character date text of a message header and into a 32-bit count of
 * seconds, which the netmail writer hands to the MSGID serials as their clock.
 */
#include "notify/msg_date.h"

#include "common/text.h"

namespace vx {
namespace {

constexpr const char* kMonthNames[12] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                         "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
constexpr std::uint32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::uint32_t kDay = 86400;

unsigned Unsigned(int value) { return static_cast<unsigned>(value); }

}  // namespace

const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

std::string FormatMsgDate(const DateTime& when) {
  return Dec2(Unsigned(when.day)) + " " + MonthName(when.month) +
         Dec2(Unsigned(when.year % 100)) + "  " + Dec2(Unsigned(when.hour)) + ":" +
         Dec2(Unsigned(when.minute)) + ":" + Dec2(Unsigned(when.second));
}

std::uint32_t SecondsSince1970(const DateTime& when) {
  std::uint32_t total = 0;
  // 1 March 1972 gives 365 + 365 days here, then 31 + 29 in the month loop: 790 days.
  for (int y = 1970; y < when.year; ++y) total += (y % 4 == 0 ? 366 : 365) * kDay;
  for (int m = 1; m < when.month && m <= 12; ++m) {
    std::uint32_t days = kMonthDays[m - 1];
    if (m == 2 && when.year % 4 == 0) days = 29;
    total += days * kDay;
  }
  // Day 1 has no full day behind it, hence the day less one.
  total += Unsigned(when.day - 1) * kDay + Unsigned(when.hour) * 3600 + Unsigned(when.minute) * 60 +
           Unsigned(when.second);
  return total;
}

}  // namespace vx
