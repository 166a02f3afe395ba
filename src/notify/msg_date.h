#ifndef VX_NOTIFY_MSG_DATE_H_
#define VX_NOTIFY_MSG_DATE_H_

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace vx {

/// Month texts 1..12, four characters each ("Mrt " and "Mei " included).
const char* MonthName(int month);

/// The header's date text: "5 Mrt 95  09:07:03".
std::string FormatMsgDate(const DateTime& when);

/// Seconds from 1 January 1970 to `when` as it stands (no time zone); every
/// year divisible by 4 is a leap year.
std::uint32_t SecondsSince1970(const DateTime& when);

}  // namespace vx

#endif  // VX_NOTIFY_MSG_DATE_H_
