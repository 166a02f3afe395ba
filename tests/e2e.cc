/*
 * Runs executables as child processes and gives the tests the files around them. Run blocks until
 * the child ends and returns its exit code and captured output; Start returns at once with a
 * process id, which the caller later hands to Wait. Both paths put file names and descriptors in
 * place between fork and execve, so the test process keeps its own directory and streams. The file
 * helpers throw when an operation fails, which stops a test whose setup is broken.
 */
#include "e2e.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vx::e2e {
namespace fs = std::filesystem;

namespace {

// Reads from the descriptor's current offset, so the caller rewinds first; the descriptor stays
// open for the caller to close.
std::string Drain(int fd) {
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

}  // namespace

RunResult Run(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
              const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> vars = env;
  // emplace keeps a TERM that the caller gave.
  vars.emplace("TERM", "dumb");
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
  // The pointers reach into env_strings, so that vector must be complete before they are taken:
  // growing it could move the strings. The same goes for argv below.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{exe};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Both pipes go to temporary files so that neither can fill up and block.
  char out_name[] = "/tmp/vx-e2e-outXXXXXX";
  char err_name[] = "/tmp/vx-e2e-errXXXXXX";
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("mkstemp failed");
  // With the names gone the files live on through the descriptors alone, and vanish once the last
  // one is closed, even if the test dies.
  unlink(out_name);
  unlink(err_name);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // A relative `exe` is resolved after this, against `cwd`. _exit leaves without flushing stdio
    // buffers copied from the parent, which would print them twice.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child killed by signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Parent and child share one file offset, which the child's output has moved forward; without
  // the rewind Drain would miss that output.
  lseek(out_fd, 0, SEEK_SET);
  lseek(err_fd, 0, SEEK_SET);
  result.out = Drain(out_fd);
  result.err = Drain(err_fd);
  close(out_fd);
  close(err_fd);
  return result;
}

pid_t Start(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
            std::vector<std::string> env, const std::string& log) {
  std::vector<std::string> argv_strings{exe};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(s.data());
  for (auto& s : argv_strings) argv.push_back(s.data());
  envp.push_back(nullptr);
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    // Opened before chdir, so a relative `log` is taken from the caller's directory, not from
    // `cwd`.
    dup2(log.empty() ? null_fd : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(null_fd, 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "vx-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open too, since the stream then stays failed through the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return fs::exists(path); }

void MakeDirs(const std::string& path) { fs::create_directories(path); }

void CopyExecutable(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
  // Directory iteration has no set order; tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ListVisible(const std::string& path) {
  std::vector<std::string> names = ListDir(path);
  std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb\n" gives "a", "" and "b": empty lines count, but a final LF adds none.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace vx::e2e
