/*
 * Checks that records of the area file read the same from the image in memory as directly from the
 * file, and that failures keep their code and kind. An in-memory file counts seeks and reads and
 * can be told to fail, so the tests see which way a record came as well as its bytes. Load comes
 * first in each image test, since its outcome decides whether Record touches the file at all.
 */
#include "config/area_file_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/program_stop.h"

namespace vx {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A file over bytes in memory that counts its seeks and reads, hands out
/// at most `chunk` bytes per read and fails where it is told to.
class CountingFile : public File {
 public:
  explicit CountingFile(Bytes bytes) : bytes_(std::move(bytes)) {}

  int Read(void* buffer, std::size_t size, std::size_t* got) override {
    // Calls are counted before the fault check, so failed reads count too.
    ++reads;
    *got = 0;
    if (read_fault) return read_fault;
    // A seek may land past the end, and the subtraction would then wrap around; such a read gives
    // 0 bytes, which the reader takes as the end of the file.
    const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    *got = std::min({size, left, chunk});
    if (*got == 0) return 0;
    std::copy_n(bytes_.data() + position_, *got, static_cast<std::uint8_t*>(buffer));
    position_ += *got;
    return 0;
  }
  int Write(const void*, std::size_t, std::size_t* put) override {
    *put = 0;
    return dos_error::kAccessDenied;
  }
  int Seek(std::uint64_t position) override {
    ++seeks;
    if (seek_fault) return seek_fault;
    position_ = static_cast<std::size_t>(position);
    return 0;
  }
  int Tell(std::uint64_t* position) override {
    *position = position_;
    return 0;
  }
  int Size(std::uint64_t* size) override {
    if (size_fault) return size_fault;
    *size = bytes_.size();
    return 0;
  }
  int Sync() override { return 0; }
  int Close() override { return 0; }

  int reads = 0, seeks = 0;
  int read_fault = 0, seek_fault = 0, size_fault = 0;
  // The default sets no limit. A small value makes short reads, which the loading loop must join
  // together.
  std::size_t chunk = SIZE_MAX;

 private:
  Bytes bytes_;
  std::size_t position_ = 0;
};

Bytes RandomBytes(std::mt19937& rng, std::size_t size) {
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng());
  return bytes;
}

/// What a record read gives: the bytes at `offset`, zeros past the end.
Bytes Expected(const Bytes& file, std::size_t offset, std::size_t length) {
  Bytes out(length, 0);
  for (std::size_t i = 0; i < length; ++i)
    if (offset + i < file.size()) out[i] = file[offset + i];
  return out;
}

Bytes Seen(const RecordReader& record) {
  return Bytes(record.bytes().begin(), record.bytes().end());
}

TEST(AreaFileImageTest, ImageAndRecordByRecordReadingGiveTheSameBytes) {
  // The fixed seed repeats the same contents, offsets and lengths on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(6500);
  for (std::size_t size : {0u, 1u, 6u, 244u, 1000u, 4099u}) {
    for (std::size_t chunk : {std::size_t{7}, SIZE_MAX}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, reads of " + std::to_string(chunk));
      const Bytes content = RandomBytes(rng, size);
      CountingFile whole(content), by_record(content);
      whole.chunk = by_record.chunk = chunk;
      AreaFileImage image, no_image;
      ASSERT_EQ(image.Load(whole, std::nullopt).code, 0);
      // One byte over the limit makes Load succeed without reading, which leaves this object on
      // the record by record way whatever the real size is.
      ASSERT_EQ(no_image.Load(by_record, AreaFileImage::kMaxBytes + 1).code, 0);
      EXPECT_TRUE(image.loaded());
      EXPECT_FALSE(no_image.loaded());
      EXPECT_EQ(by_record.reads + by_record.seeks, 0);
      const int image_reads = whole.reads;
      EXPECT_EQ(whole.seeks, size == 0 ? 0 : 1);
      // With 7 bytes per read, 1000 bytes take 142 full reads and one of 6, which is 1000 / 7 + 1
      // = 143. Loading stops once the size is reached, so no extra read looks for the end.
      EXPECT_LE(image_reads, chunk == SIZE_MAX ? 1 : static_cast<int>(size / chunk + 1));

      for (int n = 0; n < 200; ++n) {
        // Offsets run up to 299 past the end and lengths from 0 to 259, so records fall inside the
        // file, across its end and wholly beyond it.
        const std::size_t offset = rng() % (size + 300);
        const std::size_t length = rng() % 260;
        // The filler is not zero, so a tail that Record failed to clear would show up in the
        // comparison.
        Bytes a(length, 0xEE), b(length, 0xEE);
        RecordReader from_image, from_file;
        ASSERT_EQ(image.Record(whole, offset, a, &from_image).code, 0);
        ASSERT_EQ(no_image.Record(by_record, offset, b, &from_file).code, 0);
        const Bytes expected = Expected(content, offset, length);
        ASSERT_EQ(Seen(from_image), expected) << offset << " " << length;
        ASSERT_EQ(Seen(from_file), expected) << offset << " " << length;
      }
      // The image is read once; without it every record costs a seek.
      EXPECT_EQ(whole.reads, image_reads);
      EXPECT_EQ(whole.seeks, size == 0 ? 0 : 1);
      // One seek for each of the 200 records, those of length 0 or past the end included.
      EXPECT_EQ(by_record.seeks, 200);
    }
  }
}

TEST(AreaFileImageTest, AFileThatCannotTellItsSizeIsReadRecordByRecord) {
  CountingFile file({1, 2, 3, 4});
  file.size_fault = dos_error::kInvalidHandle;
  AreaFileImage image;
  EXPECT_EQ(image.Load(file, std::nullopt).code, 0);
  EXPECT_FALSE(image.loaded());
  EXPECT_EQ(file.reads + file.seeks, 0);
  Bytes room(3);
  RecordReader record;
  // Record falls back to the open file: from offset 2 it gets 3 and 4, and the third byte stays
  // zero.
  ASSERT_EQ(image.Record(file, 2, room, &record).code, 0);
  EXPECT_EQ(Seen(record), (Bytes{3, 4, 0}));
  EXPECT_EQ(file.seeks, 1);
}

TEST(AreaFileImageTest, AGivenSizeLimitsWhatIsTakenIn) {
  CountingFile file({1, 2, 3, 4, 5});
  AreaFileImage image;
  ASSERT_EQ(image.Load(file, 3).code, 0);
  Bytes room(4);
  RecordReader record;
  ASSERT_EQ(image.Record(file, 1, room, &record).code, 0);
  // The image ends at 3 bytes, so the 4 and 5 still in the file read as zeros. Record must not go
  // back to the file for them.
  EXPECT_EQ(Seen(record), (Bytes{2, 3, 0, 0}));
}

TEST(AreaFileImageTest, FailedSeeksAndReadsAreReported) {
  {
    CountingFile file({1, 2, 3});
    file.seek_fault = dos_error::kSeek;
    AreaFileImage image;
    const AreaFileError error = image.Load(file, std::nullopt);
    EXPECT_EQ(error.code, dos_error::kSeek);
    EXPECT_TRUE(error.in_seek);
    EXPECT_FALSE(image.loaded());
    Bytes room(2);
    RecordReader record;
    // The failed load left no image behind, so Record seeks in the file itself and meets the same
    // fault.
    const AreaFileError again = image.Record(file, 0, room, &record);
    EXPECT_EQ(again.code, dos_error::kSeek);
    EXPECT_TRUE(again.in_seek);
  }
  {
    CountingFile file({1, 2, 3});
    file.read_fault = dos_error::kDiskRead;
    AreaFileImage image;
    const AreaFileError error = image.Load(file, std::nullopt);
    EXPECT_EQ(error.code, dos_error::kDiskRead);
    // Load's seek succeeded here, so the flag must be clear; it alone picks the location of the
    // stop.
    EXPECT_FALSE(error.in_seek);
    EXPECT_FALSE(image.loaded());
    Bytes room(2);
    RecordReader record;
    const AreaFileError again = image.Record(file, 0, room, &record);
    EXPECT_EQ(again.code, dos_error::kDiskRead);
    EXPECT_FALSE(again.in_seek);
  }
}

TEST(AreaFileImageTest, ReleaseForgetsTheImage) {
  CountingFile file({1, 2, 3});
  AreaFileImage image;
  ASSERT_EQ(image.Load(file, std::nullopt).code, 0);
  ASSERT_TRUE(image.loaded());
  image.Release();
  EXPECT_FALSE(image.loaded());
}

TEST(AreaFileImageTest, CheckStopsAtTheSeekOrTheReadLocation) {
  // Code 0 must pass without a stop; an exception here would fail the test.
  CheckAreaFileIo({}, 0x0501);
  try {
    CheckAreaFileIo({dos_error::kSeek, true}, 0x0501);
    FAIL();
  } catch (const RuntimeErrorStop& stop) {
    EXPECT_EQ(stop.code, dos_error::kSeek);
    EXPECT_EQ(stop.location, 0x0501);
  }
  try {
    CheckAreaFileIo({dos_error::kDiskRead, false}, 0x0501);
    FAIL();
  } catch (const RuntimeErrorStop& stop) {
    EXPECT_EQ(stop.code, dos_error::kDiskRead);
    // A read stops one location after the seek: 0x0501 + 1 = 0x0502.
    EXPECT_EQ(stop.location, 0x0502);
  }
}

TEST(AreaFileImageTest, CopiedBytesPastTheRecordAreZeros) {
  const Bytes bytes{1, 2, 3};
  const RecordReader record(bytes.data(), bytes.size());
  Bytes out(4, 0xEE);
  CopyRecordBytes(record, 1, out);
  EXPECT_EQ(out, (Bytes{2, 3, 0, 0}));
  // An offset past the end copies nothing, yet the 2 and 3 from the call before must be
  // overwritten with zeros.
  CopyRecordBytes(record, 9, out);
  EXPECT_EQ(out, (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vx
