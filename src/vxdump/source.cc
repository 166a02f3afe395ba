/*
 * Reads whole files into memory through the FileSystem interface, finds files beside a given one,
 * and cuts bounded readers out of loaded bytes.
 */
#include "vxdump/source.h"

#include <algorithm>
#include <memory>

namespace vx::dump {

// The separator is kept: "C:\VX\A" gives "C:\VX\" and "C:A" gives "C:", while a bare name gives no
// directory.
std::string Source::Beside(std::string_view name) const {
  std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  return directory + std::string(name);
}

std::optional<std::vector<std::uint8_t>> Source::ReadBeside(std::string_view name) const {
  std::vector<std::uint8_t> other;
  if (ReadWholeFile(files, Beside(name), &other) != 0) return std::nullopt;
  return other;
}

int ReadWholeFile(FileSystem& files, const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::unique_ptr<File> file;
  if (int e = files.Open(path, OpenMode::kRead, &file); e != 0) return e;
  std::uint64_t size = 0;
  int e = file->Size(&size);
  if (e == 0) {
    bytes->assign(static_cast<std::size_t>(size), 0);
    std::size_t got = 0;
    e = file->Read(bytes->data(), bytes->size(), &got);
    // A read that delivers less than the stated size must not leave zeros at the end.
    bytes->resize(got);
  }
  const int closed = file->Close();
  // The file is closed even after a failed read, whose error then comes first.
  return e != 0 ? e : closed;
}

RecordReader Slice(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
  // Checked first, because the subtraction below would wrap around.
  if (offset >= bytes.size()) return RecordReader();
  return RecordReader(bytes.data() + offset, std::min(size, bytes.size() - offset));
}

}  // namespace vx::dump
