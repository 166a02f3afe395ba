#ifndef VX_TESTS_E2E_H_
#define VX_TESTS_E2E_H_

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::e2e {

struct RunResult {
  int exit_code = -1;
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs an executable with exactly `env` as its environment (plus TERM=dumb
/// unless given) in directory `cwd`, standard input closed.
RunResult Run(const std::string& exe, const std::vector<std::string>& args,
              const std::string& cwd, const std::map<std::string, std::string>& env = {});

/// Starts an executable with exactly `env` ("NAME=value" each) as its
/// environment in directory `cwd`, without waiting: standard input and
/// error at /dev/null, standard output into the file `log` (none: /dev/null).
/// Returns its process id.
pid_t Start(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
            std::vector<std::string> env, const std::string& log = "");
/// Waits for a started program: its exit code, or 128 + the signal that
/// ended it.
int Wait(pid_t pid);

/// A fresh scratch directory under the system's temporary directory,
/// removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteFile(const std::string& path, const std::string& text);
std::vector<std::uint8_t> ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDirs(const std::string& path);
/// Copies an executable next to its files (the programs read their control
/// and descriptions files from their own directory).
void CopyExecutable(const std::string& from, const std::string& to);
/// Names in a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);
/// As ListDir, without hidden names (the programs' own state and temporaries).
std::vector<std::string> ListVisible(const std::string& path);
/// Splits output into lines (LF), without the line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace vx::e2e

#endif  // VX_TESTS_E2E_H_
