#ifndef VX_COMMON_TEXT_FILE_H_
#define VX_COMMON_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// A DOS text file read line by line: lines end with CR LF, CR or LF, and
/// Ctrl-Z ends the file. The file is read in pieces, so memory stays the
/// same whatever its size. Read and close errors end the run with the
/// run-time error stop.
class TextFileReader {
 public:
  /// Bytes read from the file at a time.
  static constexpr std::size_t kChunk = 65536;
  /// LinesLeft when more of the file is still to be read.
  static constexpr std::size_t kUnknownLines = static_cast<std::size_t>(-1);

  TextFileReader() = default;
  /// Closes a file left open without looking at the result.
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  /// Returns the DOS error code of the open.
  [[nodiscard]] int Open(FileSystem& files, const std::string& path);
  bool AtEnd();
  /// The next line, at most 255 characters (the rest of a longer line is
  /// dropped). False at the end of the file.
  bool ReadLine(std::string* line);
  /// How many lines are left, counting line feeds, when the rest of the
  /// file is already held; kUnknownLines otherwise. Enough to size a table
  /// before reading them.
  std::size_t LinesLeft() const;
  /// Closes the file before its end is reached (the end closes it too);
  /// nothing more is read.
  void Close();

 private:
  /// Takes the next piece of the file after what is held; false at its end.
  bool Fill();
  void CloseFile();

  std::unique_ptr<File> file_;
  std::vector<char> data_;
  std::size_t position_ = 0;
  bool ended_ = true;  ///< nothing more comes from the file
};

}  // namespace vx

#endif  // VX_COMMON_TEXT_FILE_H_
