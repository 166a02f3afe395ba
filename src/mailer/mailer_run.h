#ifndef VX_MAILER_MAILER_RUN_H_
#define VX_MAILER_MAILER_RUN_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "common/record.h"

namespace vx {

class Frame;

/// Makes `line` the progress row of one area: the 51 bytes of its tag field
/// as they stand, then seven blanks.
void WritingAreaLine(const RecordReader& area, std::string* line);

/// Ends the run after an error: `line` on the status row, over whatever
/// that row held (advancing past it when `advance`), the cursor shown at
/// column 1 of the status row, exit `code`.
[[noreturn]] void StopRun(Frame& frame, std::string_view line, int colour, bool advance, int code);

}  // namespace vx

#endif  // VX_MAILER_MAILER_RUN_H_
