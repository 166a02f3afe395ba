#ifndef VX_PLATFORM_PATH_MAPPING_H_
#define VX_PLATFORM_PATH_MAPPING_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// Host directory of a drive letter (from DOSDRIVE_X); none = no such drive.
using DriveLookup = std::function<std::optional<std::string>(char letter)>;
/// Names of the entries of a host directory; none when it cannot be read.
using DirectoryLister =
    std::function<std::optional<std::vector<std::string>>(const std::string& dir)>;

/// Full expansion of a DOS path text (see FileSystem::FullPath), made
/// against the host directory `cwd`.
std::string ExpandPath(std::string_view path, const std::string& cwd);

/// How components that do not exist yet are spelt on the host.
enum class NewNameCase {
  kAsWritten,  ///< the case the program wrote
  kLower,      ///< lower case (DOSCASE=lower), for Linux tools that look for such names
};

/// The host path a DOS path names: drive through `drives`, relative paths
/// against `cwd`, '.' and '..' folded, and each existing component in the
/// spelling it has on disk: as written first, then its UTF-8 spelling (see
/// HostName), then the first match regardless of case in byte order, then
/// (where the directory cannot be listed) the name in upper and in lower
/// case. Components that do not exist take their UTF-8 spelling, in the case
/// `new_case` says. Returns a DOS error code: 3 for an unknown drive.
[[nodiscard]] int MapToHost(std::string_view path, const std::string& cwd,
              const DriveLookup& drives, const DirectoryLister& lister,
              std::string* host);

/// Whether a host path names an existing entry (of any kind).
using EntryCheck = std::function<bool(const std::string& host_path)>;

/// As above; `exists` answers the exact-case match without listing the
/// directory (worth it for large directories).
[[nodiscard]] int MapToHost(std::string_view path, const std::string& cwd,
              const DriveLookup& drives, const DirectoryLister& lister,
              const EntryCheck& exists, std::string* host,
              NewNameCase new_case = NewNameCase::kAsWritten);

/// The name of the entry of host directory `dir` that matches `name` (a
/// UTF-8 spelling) regardless of case (the first such in byte order); none
/// when no entry does or, setting `*unreadable`, when the directory cannot
/// be read.
using CaseFinder = std::function<std::optional<std::string>(
    const std::string& dir, const std::string& name, bool* unreadable)>;

/// As above, with the case-insensitive search left to `finder` (which may
/// keep an index of a large directory).
[[nodiscard]] int MapToHostIndexed(std::string_view path, const std::string& cwd, const DriveLookup& drives,
                     const CaseFinder& finder, const EntryCheck& exists, std::string* host,
                     NewNameCase new_case = NewNameCase::kAsWritten);

/// The value of DOSCASE: "lower" in any case gives kLower, anything else
/// (or none) kAsWritten.
NewNameCase NewNameCaseFrom(const std::optional<std::string>& doscase);

/// Whether the bytes are well-formed UTF-8 (pure ASCII is).
bool IsUtf8(std::string_view name);

/// The spelling of a DOS name on the host: the name itself when it is
/// well-formed UTF-8, else its bytes taken as code page 437 in UTF-8.
std::string HostName(std::string_view name);

/// The case folding that name matching uses, on the HostName of `name`: the
/// letters of ASCII and of Latin-1 (which holds every accented letter of
/// code page 437, so 0x84 and 0x8E fold together) in lower case.
std::string FoldName(std::string_view name);
/// The HostName with the same letters in upper case.
std::string UpperName(std::string_view name);

/// ASCII-only case-insensitive equality and suffix test of file names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

}  // namespace vx

#endif  // VX_PLATFORM_PATH_MAPPING_H_
