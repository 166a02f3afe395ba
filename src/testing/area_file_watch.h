#ifndef VX_TESTING_AREA_FILE_WATCH_H_
#define VX_TESTING_AREA_FILE_WATCH_H_

// For the converters' tests: AREAFILE.VX watched while a program reads it,
// and the check that reading it record by record changes nothing.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/area_file_image.h"
#include "testing/faulty_file_system.h"
#include "testing/forwarding_file_system.h"

namespace vx::testing {

/// Files that count the reads and seeks of AREAFILE.VX. With `too_large`
/// the file tells a size too large to be taken in whole, so that the
/// programs read it record by record.
class AreaFileWatch : public ForwardingFileSystem {
 public:
  AreaFileWatch(FileSystem& inner, bool too_large) : ForwardingFileSystem(inner), too_large_(too_large) {}

  int area_file_reads = 0, area_file_seeks = 0;

  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    std::unique_ptr<File> inner;
    if (int e = ForwardingFileSystem::Open(path, mode, &inner); e != 0) return e;
    if (MatchesNamePattern(LastComponent(path), "AREAFILE.VX"))
      *file = std::make_unique<WatchedFile>(std::move(inner), *this);
    else
      *file = std::move(inner);
    return 0;
  }

 private:
  class WatchedFile : public ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<File> inner, AreaFileWatch& owner)
        : ForwardingFile(std::move(inner)), owner_(owner) {}
    int Read(void* b, std::size_t n, std::size_t* got) override {
      ++owner_.area_file_reads;
      return ForwardingFile::Read(b, n, got);
    }
    int Seek(std::uint64_t p) override {
      ++owner_.area_file_seeks;
      return ForwardingFile::Seek(p);
    }
    int Size(std::uint64_t* s) override {
      const int e = ForwardingFile::Size(s);
      if (e == 0 && owner_.too_large_) *s += AreaFileImage::kMaxBytes;
      return e;
    }

   private:
    AreaFileWatch& owner_;
  };

  bool too_large_;
};

/// What a converter's run left: its exit code, the files it writes and
/// the screen.
struct ConverterRun {
  int code = 0;
  std::vector<std::vector<std::uint8_t>> files;
  std::vector<std::string> screen;
};

/// Hands the run its file system: a watch over the run's own files.
using WatchOver = std::function<FileSystem&(FileSystem& own)>;

/// How the two runs read AREAFILE.VX.
struct AreaFileReads {
  int whole_reads = 0, whole_seeks = 0;
  int record_reads = 0, record_seeks = 0;
};

/// Runs `run` twice on the same configuration, with AREAFILE.VX taken in
/// whole and read record by record, and expects the same exit code, files
/// and screen: one read of the whole file against a seek for each of its
/// `records` records.
inline AreaFileReads ExpectTheSameRunReadingRecordByRecord(
    const std::function<ConverterRun(const WatchOver& over)>& run, std::size_t records) {
  std::unique_ptr<AreaFileWatch> watches[2];
  ConverterRun outcomes[2];
  for (int i = 0; i < 2; ++i) {
    outcomes[i] = run([&watches, i](FileSystem& own) -> FileSystem& {
      watches[i] = std::make_unique<AreaFileWatch>(own, i == 1);
      return *watches[i];
    });
  }
  AreaFileReads reads;
  if (!watches[0] || !watches[1]) {
    ADD_FAILURE() << "the run did not take its files from the watch";
    return reads;
  }
  EXPECT_EQ(outcomes[1].code, outcomes[0].code);
  EXPECT_EQ(outcomes[1].files, outcomes[0].files);
  EXPECT_EQ(outcomes[1].screen, outcomes[0].screen);
  reads = {watches[0]->area_file_reads, watches[0]->area_file_seeks, watches[1]->area_file_reads,
           watches[1]->area_file_seeks};
  EXPECT_LE(reads.whole_reads, 1);
  EXPECT_GE(reads.record_seeks, static_cast<int>(records));
  return reads;
}

}  // namespace vx::testing

#endif  // VX_TESTING_AREA_FILE_WATCH_H_
