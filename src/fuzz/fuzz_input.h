#ifndef VX_FUZZ_FUZZ_INPUT_H_
#define VX_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_stop.h"
#include "testing/fake_platform.h"

namespace vx::fuzz {

/// Stands between the files packed into one fuzz input.
inline constexpr std::string_view kSeparator = "@@VX@@";

/// The parts of an input between separators, at most `max_parts` (the last
/// one takes the rest, separators included).
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size,
                                    std::size_t max_parts);
/// The input that SplitInput takes apart into `parts`.
std::string JoinParts(const std::vector<std::string>& parts);

/// A part that stands for a file that is not there.
inline constexpr std::string_view kMissing = "-";

/// The host directory that stands for drive C:.
inline constexpr std::string_view kHostRoot = "/c";

/// One installation in memory on drive C: (host /c): the program in C:\BIN,
/// VX=C:\VX, RA=C:\RA, FD=C:\FD, IM=C:\IM, empty directories C:\NETMAIL,
/// C:\SEM and C:\MSG, the current directory C:\WORK.
class World {
 public:
  explicit World(const std::string& program_name);

  /// Writes `bytes` at `host_path` unless they are kMissing.
  void Put(const std::string& host_path, const std::string& bytes);
  /// Program arguments: the words of `line`, split at blanks.
  void SetArguments(std::string_view line);
  /// Runs a driver. Every exit code must be a byte; an exception other than
  /// the program's own stops escapes to the fuzzer as a crash. With
  /// VX_FUZZ_SHOW set the screen and the exit code go to stderr.
  int Run(int (*driver)(Platform&));

  /// Host paths of every file, in byte order.
  std::vector<std::string> AllFiles();
  /// Traps when a temporary file was left anywhere.
  void CheckNoTemporaryLeft();
  /// Traps when a *.MSG file anywhere, other than those of `old`, is not a
  /// whole message: a header and a text ending in CR LF and one zero byte.
  void CheckWholeMessages(const std::map<std::string, std::vector<std::uint8_t>>& old = {});
  /// Traps unless `bytes` are whole records of `size` bytes whose text field
  /// at `text_offset` ends with a NUL within `text_width` bytes.
  void CheckRecords(const std::vector<std::uint8_t>& bytes, std::size_t size,
                    std::size_t text_offset, std::size_t text_width);
  /// Traps when a file of `host_dir` as put there before the run changed.
  void CheckUnchanged(const std::map<std::string, std::vector<std::uint8_t>>& before);
  /// The files of `host_dir` now, for CheckUnchanged.
  std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& host_dir);
  /// Traps when the mailer file at `host_path` changed and its two
  /// checksums do not match its bytes.
  void CheckSealed(const std::string& host_path, const std::vector<std::uint8_t>& before);

  testing::FakePlatform fake;
  Platform platform;  ///< over `fake`, for steps run outside a driver
};

/// Runs a reader step; the program's own halts and run-time error stops
/// are ordinary endings and are swallowed.
template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (const ProgramHalt&) {
  } catch (const RuntimeErrorStop&) {
  }
}

}  // namespace vx::fuzz

#endif  // VX_FUZZ_FUZZ_INPUT_H_
