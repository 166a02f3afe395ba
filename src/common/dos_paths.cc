/*
 * Builds the command tail and directory strings from what the platform reports, leaving path
 * expansion to FileSystem.
 */
#include "common/dos_paths.h"

#include "common/text.h"

namespace vx {

std::string CommandTail(const Environment& environment) {
  std::string tail;
  for (const std::string& argument : environment.Arguments()) {
    // Testing the tail instead of a position means leading empty arguments add no blank.
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  return TrimBlanks(tail);
}

std::string DirectoryOf(FileSystem& files, std::string_view path) {
  std::string full = files.FullPath(std::string(path));
  std::size_t cut = full.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
}

bool DirectoryExists(FileSystem& files, std::string_view text) {
  std::string d = files.FullPath(NormaliseDir(text));
  // The size test keeps a lone separator from becoming an empty path.
  if (d.size() > 1 && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  return files.IsDirectory(d);
}

std::string ProgramDirectory(Platform& platform) {
  return DirectoryOf(platform.files, platform.environment.ProgramPath());
}

}  // namespace vx
