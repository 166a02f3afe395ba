#ifndef VX_COMMON_TEXT_FILE_H_
#define VX_COMMON_TEXT_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// A DOS text file read line by line: lines end with CR LF, CR or LF, and
/// Ctrl-Z ends the file. Read errors end the run with the run-time error
/// stop.
class TextFileReader {
 public:
  /// Returns the DOS error code of the open.
  int Open(FileSystem& files, const std::string& path);
  bool AtEnd() const { return position_ >= data_.size(); }
  /// The next line, at most 255 characters (the rest of a longer line is
  /// dropped). False at the end of the file.
  bool ReadLine(std::string* line);
  /// How many lines are left, counting line feeds: enough to size a table
  /// before reading them.
  std::size_t LinesLeft() const;

 private:
  std::vector<char> data_;
  std::size_t position_ = 0;
};

}  // namespace vx

#endif  // VX_COMMON_TEXT_FILE_H_
