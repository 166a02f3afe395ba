#include "mailer/mailer_run.h"

#include <algorithm>
#include <span>

#include "common/frame.h"
#include "common/program_stop.h"
#include "config/area_file.h"
#include "config/area_file_image.h"

namespace vx {

void WritingAreaLine(const RecordReader& area, std::string* line) {
  constexpr std::string_view kLead = "Writing area: ";
  constexpr std::size_t kTrailingBlanks = 7;
  const TextField tag = area_record::kTag;
  line->assign(kLead);
  line->resize(kLead.size() + tag.width);
  auto* field = reinterpret_cast<std::uint8_t*>(line->data()) + kLead.size();
  CopyRecordBytes(area, tag.offset, std::span(field, tag.width));
  line->append(kTrailingBlanks, ' ');
}

void StopRun(Frame& frame, std::string_view line, int colour, bool advance, int code) {
  const int rows = frame.WriteLine(frame.status_row, line, colour);
  if (advance) frame.status_row += std::max(1, rows);
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row);
  Halt(code);
}

}  // namespace vx
