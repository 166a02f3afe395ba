#include "platform/path_mapping.h"

namespace vx {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// DOS hands paths over as ASCIIZ texts: nothing after a NUL counts.
std::string_view UpToNul(std::string_view path) { return path.substr(0, path.find('\0')); }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char DriveLetter(std::string_view path) {
  char c = path[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Appends `path`'s components to `parts`, folding "." and "..".
void Fold(std::string_view path, std::vector<std::string>* parts) {
  for (std::string& part : Split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
      continue;
    }
    parts->push_back(std::move(part));
  }
}

std::string Join(const std::vector<std::string>& parts, char separator, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) text += separator;
    text += parts[i];
  }
  return text;
}

std::string ChildPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of `dir` that `name` stands for: itself when it exists, else the
// first name in byte order that matches regardless of case, else as written.
std::string FindEntry(const std::string& dir, const std::string& name, const CaseFinder& finder,
                      const EntryCheck& exists) {
  if (exists && exists(ChildPath(dir, name))) return name;
  return finder(dir, name).value_or(name);
}

CaseFinder FinderOverListing(const DirectoryLister& lister) {
  return [&lister](const std::string& dir, const std::string& name) -> std::optional<std::string> {
    std::optional<std::vector<std::string>> names = lister(dir);
    if (!names) return std::nullopt;
    const std::string* best = nullptr;
    for (const std::string& candidate : *names) {
      if (candidate == name) return name;
      if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = &candidate;
    }
    if (!best) return std::nullopt;
    return *best;
  };
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::string ExpandPath(std::string_view path, const std::string& cwd) {
  path = UpToNul(path);
  std::vector<std::string> parts;
  bool trailing = !path.empty() && IsSeparator(path.back());
  if (HasDrive(path)) {
    // No current directory is kept per drive: a drive-relative path starts
    // at the drive's root.
    Fold(path.substr(2), &parts);
    std::string text = std::string(1, DriveLetter(path)) + ":\\" + Join(parts, '\\');
    if (trailing && !parts.empty()) text += '\\';
    return text;
  }
  if (path.empty() || !IsSeparator(path.front())) Fold(cwd, &parts);
  Fold(path, &parts);
  std::string text = "/" + Join(parts, '/');
  if (trailing && !parts.empty()) text += '/';
  return text;
}

int MapToHost(std::string_view path, const std::string& cwd, const DriveLookup& drives,
              const DirectoryLister& lister, std::string* host) {
  return MapToHost(path, cwd, drives, lister, nullptr, host);
}

int MapToHost(std::string_view path, const std::string& cwd, const DriveLookup& drives,
              const DirectoryLister& lister, const EntryCheck& exists, std::string* host) {
  return MapToHostIndexed(path, cwd, drives, FinderOverListing(lister), exists, host);
}

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

int MapToHostIndexed(std::string_view path, const std::string& cwd, const DriveLookup& drives,
                     const CaseFinder& finder, const EntryCheck& exists, std::string* host) {
  path = UpToNul(path);
  std::vector<std::string> parts;
  std::size_t floor = 0;
  if (HasDrive(path)) {
    std::optional<std::string> root = drives(DriveLetter(path));
    if (!root || root->empty()) return 3;
    if (!IsSeparator(root->front())) Fold(cwd, &parts);
    Fold(*root, &parts);
    // The drive's root is as far up as its paths reach.
    floor = parts.size();
    path.remove_prefix(2);
  } else if (path.empty() || !IsSeparator(path.front())) {
    Fold(cwd, &parts);
  }
  // The parts that came from the drive or the current directory are host
  // names already; from `fixed` on they are looked up.
  std::size_t fixed = parts.size();
  std::vector<std::string> rest;
  for (std::string& part : Split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!rest.empty()) {
        rest.pop_back();
      } else if (fixed > floor) {
        --fixed;
        parts.pop_back();
      }
      continue;
    }
    rest.push_back(std::move(part));
  }
  std::string current = "/" + Join(parts, '/');
  for (const std::string& part : rest)
    current = ChildPath(current, FindEntry(current, part, finder, exists));
  *host = std::move(current);
  return 0;
}

}  // namespace vx
