#include "platform/local_clock.h"

#include <ctime>

namespace vx {

DateTime LocalClock::Now() {
  timespec precise{};
  clock_gettime(CLOCK_REALTIME, &precise);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  DateTime result;
  if (!localtime_r(&now, &local)) return result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second shows as the last ordinary one, as DOS knows none.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // The fraction only where both calls saw the same second.
  result.hundredths = precise.tv_sec == now ? static_cast<int>(precise.tv_nsec / 10000000) : 0;
  return result;
}

}  // namespace vx
