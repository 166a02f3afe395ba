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

/// The host path a DOS path names: drive through `drives`, relative paths
/// against `cwd`, '.' and '..' folded, and each existing component in the
/// case it has on disk (exact match first, else the first case-insensitive
/// match in byte order). Components that do not exist keep their case.
/// Returns a DOS error code: 3 for an unknown drive.
int MapToHost(std::string_view path, const std::string& cwd,
              const DriveLookup& drives, const DirectoryLister& lister,
              std::string* host);

/// Whether a host path names an existing entry (of any kind).
using EntryCheck = std::function<bool(const std::string& host_path)>;

/// As above; `exists` answers the exact-case match without listing the
/// directory (worth it for large directories).
int MapToHost(std::string_view path, const std::string& cwd,
              const DriveLookup& drives, const DirectoryLister& lister,
              const EntryCheck& exists, std::string* host);

/// The name of the entry of host directory `dir` that matches `name`
/// regardless of case (the first such in byte order); none when no entry
/// does or the directory cannot be read.
using CaseFinder =
    std::function<std::optional<std::string>(const std::string& dir, const std::string& name)>;

/// As above, with the case-insensitive search left to `finder` (which may
/// keep an index of a large directory).
int MapToHostIndexed(std::string_view path, const std::string& cwd, const DriveLookup& drives,
                     const CaseFinder& finder, const EntryCheck& exists, std::string* host);

/// The ASCII case folding that name matching uses.
std::string FoldName(std::string_view name);

/// ASCII-only case-insensitive equality and suffix test of file names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

}  // namespace vx

#endif  // VX_PLATFORM_PATH_MAPPING_H_
