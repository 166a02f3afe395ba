#ifndef VX_TESTING_RECORD_BY_RECORD_H_
#define VX_TESTING_RECORD_BY_RECORD_H_

// For the converters' tests: the check that reading AREAFILE.VX record by
// record changes nothing.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/area_file_image.h"
#include "testing/faulty_file_system.h"

namespace vx::testing {

/// What a converter's run left: its exit code, the files it writes and
/// the screen.
struct ConverterRun {
  int code = 0;
  std::vector<std::vector<std::uint8_t>> files;
  std::vector<std::string> screen;
};

/// Hands the run its file system: one over the run's own files that counts
/// what reaches AREAFILE.VX.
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
  constexpr const char* kAreaFile = "AREAFILE.VX";
  std::unique_ptr<FaultyFileSystem> watches[2];
  ConverterRun outcomes[2];
  for (int i = 0; i < 2; ++i) {
    outcomes[i] = run([&watches, i](FileSystem& own) -> FileSystem& {
      watches[i] = std::make_unique<FaultyFileSystem>(own);
      // Too large to be taken in whole: read record by record.
      if (i == 1) watches[i]->AddToSize(kAreaFile, AreaFileImage::kMaxBytes);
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
  reads = {watches[0]->Count(FileOp::kRead, kAreaFile), watches[0]->Count(FileOp::kSeek, kAreaFile),
           watches[1]->Count(FileOp::kRead, kAreaFile), watches[1]->Count(FileOp::kSeek, kAreaFile)};
  EXPECT_LE(reads.whole_reads, 1);
  EXPECT_GE(reads.record_seeks, static_cast<int>(records));
  return reads;
}

}  // namespace vx::testing

#endif  // VX_TESTING_RECORD_BY_RECORD_H_
