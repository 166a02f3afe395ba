/*
 * Checks RecordStream through a real AsideFile on an in-memory file system. The wrapper around
 * that system logs each operation, which shows the size of every write, and can make chosen ones
 * fail, which shows how an error surfaces as a stop.
 */
#include "common/aside_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/program_stop.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"

namespace vx {
namespace {

using testing::FaultyFileSystem;
using testing::FileOp;
using testing::MemoryFileSystem;

// The fill value wraps at 256, so record 256 looks like record 0.
std::vector<std::uint8_t> Record(std::size_t size, int n) {
  return std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(n));
}

TEST(RecordStreamTest, WritesPiecesAsTheyFillAndTheRestAtTheEnd) {
  MemoryFileSystem memory;
  memory.AddDirectory("/fd");
  FaultyFileSystem files(memory);
  AsideFile aside(files);
  ASSERT_EQ(aside.Create("/fd/FOLDER.FD"), 0);
  RecordStream stream(aside, 0x0503);
  std::vector<std::uint8_t> expected;
  // 537 records make 65514 bytes, and one more would pass 65536, so the 538th triggers the first
  // write. Two such pieces leave 1200 - 1074 = 126 records.
  for (int n = 0; n < 1200; ++n) {
    const std::vector<std::uint8_t> record = Record(122, n);
    stream.Add(record);
    expected.insert(expected.end(), record.begin(), record.end());
  }
  stream.Finish();
  ASSERT_EQ(aside.Commit(), 0);
  EXPECT_EQ(memory.FileBytes("/fd/FOLDER.FD"), expected);
  // 146400 bytes: two full pieces of whole records, then the rest.
  std::vector<std::size_t> writes;
  for (const auto& record : files.log())
    if (record.op == FileOp::kWrite) writes.push_back(record.size);
  EXPECT_EQ(writes, (std::vector<std::size_t>{537 * 122, 537 * 122, 126 * 122}));
}

TEST(RecordStreamTest, AFailedWriteIsTheRunTimeErrorAtItsLocation) {
  MemoryFileSystem memory;
  memory.AddDirectory("/im");
  FaultyFileSystem files(memory);
  files.FailMatching(FileOp::kWrite, "*", {});
  AsideFile aside(files);
  ASSERT_EQ(aside.Create("/im/IMFOLDER.CFG"), 0);
  RecordStream stream(aside, 0x0607);
  // 186 bytes do not fill a piece, so nothing is written until Finish.
  stream.Add(Record(186, 1));
  try {
    stream.Finish();
    FAIL() << "no stop";
  } catch (const RuntimeErrorStop& stop) {
    EXPECT_EQ(stop.code, 101);
    EXPECT_EQ(stop.location, 0x0607);
  }
}

}  // namespace
}  // namespace vx
