/*
 * Builds the in-memory world in which the fuzz targets run the programs, and checks what a run
 * leaves behind. A target splits its input with SplitInput, places the parts as files with Put,
 * calls Run and then the Check methods. Those that compare with the state before need a Snapshot
 * or file bytes taken before Run. A failed check traps, which the fuzzer reports as a crash.
 */
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "formats/mailer_system.h"
#include "formats/stored_msg.h"
#include "platform/path_mapping.h"

namespace vx::fuzz {
namespace {

// Computed here rather than taken from the programs, so that a fault in
// their CRC code cannot hide a fault in their sealing.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  // Built once, on the first call. Each entry is the remainder for one byte value, worked out bit
  // by bit from the lowest bit up.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starts from all ones and is returned without a final inversion, so zero bytes give 0xFFFFFFFF.
  // The stored seals are compared with this form.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513. The caller makes sure that at + 3 lies
// within b.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift, since a value from 0x80 up would reach
  // the sign bit of an int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Appends the full path of each file below dir, going down into each entry that is not a file.
void WalkFiles(testing::MemoryFileSystem& files, const std::string& dir,
               std::vector<std::string>* out) {
  for (const std::string& name : files.EntriesIn(dir)) {
    // The root already ends in a slash, so adding another would give "//name".
    const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    if (files.HasFile(path)) {
      out->push_back(path);
    } else {
      WalkFiles(files, path, out);
    }
  }
}

}  // namespace

// Cuts at the first max_parts - 1 separators; the last part keeps the rest, further separators
// included. With a limit of 2, three pieces a, b and c come out as a and the still joined b and c.
// Even empty input gives one part, and callers fill up the missing ones.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size,
                                    std::size_t max_parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < max_parts) {
    std::size_t cut = rest.find(kSeparator);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut + kSeparator.size());
  }
  parts.emplace_back(rest);
  return parts;
}

// Joining the parts that SplitInput returned gives back the same bytes.
std::string JoinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kSeparator;
    out += parts[i];
  }
  return out;
}

// fake has to be declared before platform in the class, since members are initialised in that
// order and platform is taken from fake.
World::World(const std::string& program_name) : platform(fake.platform()) {
  fake.environment.program_path = std::string(kHostRoot) + "/BIN/" + program_name;
  fake.environment.variables = {
      {"VX", "C:\\VX"}, {"RA", "C:\\RA"}, {"FD", "C:\\FD"}, {"IM", "C:\\IM"}};
  fake.files.MapDrive('C', std::string(kHostRoot));
  for (const char* dir : {"BIN", "VX", "RA", "FD", "IM", "NETMAIL", "SEM", "WORK", "MSG"}) {
    fake.files.AddDirectory(std::string(kHostRoot) + "/" + dir);
  }
  // Relative names start from WORK, which is none of the directories that the variables point to.
  fake.files.SetCurrentDirectory(std::string(kHostRoot) + "/WORK");
}

// kMissing leaves the file out altogether, while an empty string creates a file of no bytes.
void World::Put(const std::string& host_path, const std::string& bytes) {
  if (bytes == kMissing) return;
  fake.files.AddFile(host_path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Replaces the arguments with the words of the line. Blanks only separate and quotes have no
// meaning, so "  a  b " gives a and b.
void World::SetArguments(std::string_view line) {
  fake.environment.arguments.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Blanks at the end of the line leave an empty word, which is dropped.
    if (i > start) fake.environment.arguments.emplace_back(line.substr(start, i - start));
  }
}

int World::Run(int (*driver)(Platform&)) {
  int code = fake.Run(driver);
  // For looking into an input by hand.
  if (std::getenv("VX_FUZZ_SHOW")) std::fprintf(stderr, "%s[exit %d]\n", fake.Output().c_str(), code);
  // An exit code has to fit into one byte.
  if (code < 0 || code > 255) __builtin_trap();
  return code;
}

std::vector<std::string> World::AllFiles() {
  std::vector<std::string> all;
  WalkFiles(fake.files, "/", &all);
  return all;
}

// Looks only at message files whose full path is not a key of old, so those from before the run
// need not be whole.
void World::CheckWholeMessages(const std::map<std::string, std::vector<std::uint8_t>>& old) {
  for (const std::string& path : AllFiles()) {
    if (old.count(path)) continue;
    // The length test comes first, because size() - 4 would wrap around for a shorter path.
    if (path.size() < 4 || !SameNameIgnoringCase(path.substr(path.size() - 4), ".MSG")) continue;
    const std::vector<std::uint8_t> bytes = fake.files.FileBytes(path);
    // Whole: the last line's CR LF and then the one zero that ends the text.
    if (bytes.size() < stored_msg::kSize + 3 || bytes[bytes.size() - 3] != '\r' ||
        bytes[bytes.size() - 2] != '\n' || bytes.back() != 0) {
      __builtin_trap();
    }
  }
}

std::map<std::string, std::vector<std::uint8_t>> World::Snapshot(const std::string& host_dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const std::string& name : fake.files.FilesIn(host_dir)) {
    // The key is the full path, with which CheckUnchanged later reads the same file again.
    files[host_dir + "/" + name] = fake.files.FileBytes(host_dir + "/" + name);
  }
  return files;
}

// Traps when a file of the snapshot has changed or gone; files added since then are not noticed.
void World::CheckUnchanged(const std::map<std::string, std::vector<std::uint8_t>>& before) {
  for (const auto& [path, bytes] : before) {
    if (!fake.files.HasFile(path) || fake.files.FileBytes(path) != bytes) __builtin_trap();
  }
}

void World::CheckRecords(const std::vector<std::uint8_t>& bytes, std::size_t size,
                         std::size_t text_offset, std::size_t text_width) {
  // Whole records are required first, so that the field looked at below lies within bytes for each
  // record. An empty file has no records and passes.
  if (bytes.size() % size != 0) __builtin_trap();
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    const auto field = bytes.begin() + static_cast<long>(at + text_offset);
    // find returns the end of the field when it holds no zero, which means a text without its
    // terminator.
    if (std::find(field, field + static_cast<long>(text_width), 0) == field + static_cast<long>(text_width)) {
      __builtin_trap();
    }
  }
}

void World::CheckNoTemporaryLeft() {
  for (const std::string& path : AllFiles()) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.rfind(".vx-", 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      __builtin_trap();
    }
  }
}

void World::CheckSealed(const std::string& host_path, const std::vector<std::uint8_t>& before) {
  const std::vector<std::uint8_t> after = fake.files.FileBytes(host_path);
  // An untouched file need not be sealed, since the input may have had wrong checksums from the
  // start.
  if (after == before) return;
  namespace ms = mailer_system;
  constexpr std::size_t kRecord = ms::kSize;
  constexpr std::size_t kSealed = ms::kTrailerCrc.offset;
  // Makes sure that both checksums and the bytes they cover exist before they are read.
  if (after.size() < kRecord) __builtin_trap();
  // The covered length is 14695 - 11 = 14684 bytes, which leaves out the header checksum itself at
  // 7 to 10.
  if (Le32(after, ms::kHeaderCrc.offset) != Crc32(after.data() + ms::kHeaderCrcFirst, kSealed - ms::kHeaderCrcFirst))
    __builtin_trap();
  if (Le32(after, kSealed) != Crc32(after.data(), kSealed)) __builtin_trap();
  // What follows the record belongs to the mailer and is kept.
  if (before.size() > kRecord &&
      !std::equal(before.begin() + kRecord, before.end(), after.begin() + kRecord, after.end())) {
    // Reached also when only the length of the tail differs, because both ends are given to the
    // comparison.
    __builtin_trap();
  }
}

}  // namespace vx::fuzz
