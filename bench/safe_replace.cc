// vx-safe-replace AREAFILE FILE...: what a run that keeps its promise has
// to do at the least, timed as a second floor: one read of the area file,
// then each FILE copied the way the programs put their output in place -
// written aside in its directory, synced, and renamed over the old one.
// Paths as the programs take them (relative to the current directory).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/real_file_system.h"

namespace {

int ReadWhole(vx::FileSystem& files, const std::string& path, std::vector<char>* bytes) {
  std::unique_ptr<vx::File> file;
  if (int code = files.Open(path, vx::OpenMode::kRead, &file); code != 0) return code;
  std::uint64_t size = 0;
  if (int code = file->Size(&size); code != 0) return code;
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  if (int code = file->Read(bytes->data(), bytes->size(), &got); code != 0) return code;
  bytes->resize(got);
  return file->Close();
}

int PutInPlace(vx::FileSystem& files, const std::string& path, const std::vector<char>& bytes) {
  const std::size_t cut = path.find_last_of("\\/");
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::unique_ptr<vx::File> file;
  std::string temporary;
  if (int code = files.CreateTemporary(directory, &file, &temporary); code != 0) return code;
  std::size_t put = 0;
  if (int code = file->Write(bytes.data(), bytes.size(), &put); code != 0) return code;
  if (int code = file->Sync(); code != 0) return code;
  if (int code = file->Close(); code != 0) return code;
  return files.Replace(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vx-safe-replace AREAFILE FILE...\n");
    return 2;
  }
  vx::RealFileSystem files;
  std::vector<char> bytes;
  for (int i = 1; i < argc; ++i) {
    int code = ReadWhole(files, argv[i], &bytes);
    if (code == 0 && i > 1) code = PutInPlace(files, argv[i], bytes);
    if (code != 0) {
      std::fprintf(stderr, "vx-safe-replace: %s: DOS error %d\n", argv[i], code);
      return 1;
    }
  }
  return 0;
}
