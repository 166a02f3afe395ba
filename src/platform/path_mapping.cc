#include "platform/path_mapping.h"

#include <cstdint>

#include "platform/cp437.h"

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

// Latin-1 letters in UTF-8 are 0xC3 and a byte that differs by 0x20 between
// the cases (0x80-0x9E upper, 0xA0-0xBE lower); 0x97 and 0xB7 are the
// multiplication and division signs, 0x9F is the sharp s.
bool IsLatin1Upper(std::uint8_t second) {
  return second >= 0x80 && second <= 0x9E && second != 0x97;
}
bool IsLatin1Lower(std::uint8_t second) {
  return second >= 0xA0 && second <= 0xBE && second != 0xB7;
}

std::string ChangeCase(std::string_view name, bool to_lower) {
  std::string text = HostName(name);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (to_lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (!to_lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (static_cast<std::uint8_t>(c) == 0xC3 && i + 1 < text.size()) {
      auto second = static_cast<std::uint8_t>(text[i + 1]);
      if (to_lower && IsLatin1Upper(second)) text[i + 1] = static_cast<char>(second + 0x20);
      if (!to_lower && IsLatin1Lower(second)) text[i + 1] = static_cast<char>(second - 0x20);
      ++i;
    }
  }
  return text;
}

// The entry of `dir` that `part` stands for: itself when it exists, else its
// UTF-8 spelling, else the first name in byte order that matches regardless
// of case; else a new name.
std::string FindEntry(const std::string& dir, const std::string& part, const CaseFinder& finder,
                      const EntryCheck& exists, NewNameCase new_case) {
  const std::string name = HostName(part);
  if (exists) {
    if (exists(ChildPath(dir, part))) return part;
    if (name != part && exists(ChildPath(dir, name))) return name;
  }
  bool unreadable = false;
  if (std::optional<std::string> found = finder(dir, name, &unreadable)) return *found;
  const std::string lower = FoldName(name);
  if (exists && unreadable) {
    // A directory that may be searched but not read (mode 711, as home
    // directories often are) still answers for the usual spellings.
    for (const std::string& guess : {UpperName(name), lower})
      if (guess != part && guess != name && exists(ChildPath(dir, guess))) return guess;
  }
  return new_case == NewNameCase::kLower ? lower : name;
}

CaseFinder FinderOverListing(const DirectoryLister& lister) {
  return [&lister](const std::string& dir, const std::string& name,
                   bool* unreadable) -> std::optional<std::string> {
    std::optional<std::vector<std::string>> names = lister(dir);
    if (!names) {
      *unreadable = true;
      return std::nullopt;
    }
    const std::string key = FoldName(name);
    const std::string* best = nullptr;
    for (const std::string& candidate : *names) {
      if (candidate == name) return name;
      if (FoldName(candidate) == key && (!best || candidate < *best)) best = &candidate;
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
              const DirectoryLister& lister, const EntryCheck& exists, std::string* host,
              NewNameCase new_case) {
  return MapToHostIndexed(path, cwd, drives, FinderOverListing(lister), exists, host, new_case);
}

NewNameCase NewNameCaseFrom(const std::optional<std::string>& doscase) {
  return doscase && SameNameIgnoringCase(*doscase, "lower") ? NewNameCase::kLower
                                                            : NewNameCase::kAsWritten;
}

bool IsUtf8(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size()) {
    auto lead = static_cast<std::uint8_t>(name[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    if (i + length > name.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto byte = static_cast<std::uint8_t>(name[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string HostName(std::string_view name) {
  return IsUtf8(name) ? std::string(name) : Cp437NameToUtf8(name);
}

std::string FoldName(std::string_view name) { return ChangeCase(name, true); }

std::string UpperName(std::string_view name) { return ChangeCase(name, false); }

int MapToHostIndexed(std::string_view path, const std::string& cwd, const DriveLookup& drives,
                     const CaseFinder& finder, const EntryCheck& exists, std::string* host,
                     NewNameCase new_case) {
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
    current = ChildPath(current, FindEntry(current, part, finder, exists, new_case));
  *host = std::move(current);
  return 0;
}

}  // namespace vx
