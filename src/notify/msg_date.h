#ifndef VX_NOTIFY_MSG_DATE_H_
#define VX_NOTIFY_MSG_DATE_H_

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace vx {

/// English month abbreviations 1..12, each with its trailing blank.
const char* MonthName(int month);

/// The header's date text, "DD MMM YY  HH:MM:SS": "05 Mar 95  09:07:03".
std::string FormatMsgDate(const DateTime& when);

/// Seconds from 1 January 1970 to `when` as it stands (no time zone); every
/// year divisible by 4 is a leap year.
std::uint32_t SecondsSince1970(const DateTime& when);

}  // namespace vx

#endif  // VX_NOTIFY_MSG_DATE_H_
