/*
 * Checks that AreaFileCopy shows each node the file as it is at that moment and reads it whole no
 * more often than that needs. Node plays one node's turn: Open, then Table, then either the table
 * or a pass over the blocks, then Close. The fixture's one AreaFileCopy lives across these turns,
 * so what it keeps from one node reaches the next, and reads() tells whether a table was kept. The
 * tests steer this with the fake file clock, with files that report chosen versions and with a
 * file too large to keep.
 */
#include "notify/area_file_copy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/area_file.h"
#include "testing/area_file_writer.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"
#include "testing/forwarding_file_system.h"

namespace vx {
namespace {

using testing::AreaFile;
using testing::AreaSpec;

const FidoAddress kNode{2, 280, 100, 0};
constexpr std::int64_t kSecond = 1'000'000'000;

// Every area is linked to kNode, so a node sees exactly these tags in this order.
std::vector<std::uint8_t> AreaFileOf(std::vector<std::string> tags) {
  AreaFile f;
  f.link_slots = 2;
  for (const std::string& tag : tags) {
    AreaSpec a;
    a.tag = tag;
    a.links = {kNode};
    f.areas.push_back(a);
  }
  return f.Bytes();
}

/// A file whose versions come from a list, one per question.
class VersionedFile : public testing::ForwardingFile {
 public:
  VersionedFile(std::unique_ptr<File> inner, std::vector<std::uint64_t> identities)
      : ForwardingFile(std::move(inner)), identities_(std::move(identities)) {}
  // Changed at 0 and asked at 10 s, the file counts as settled, which leaves the decision to the
  // identities alone. `at` throws when more questions come than the list has entries, so the
  // number of questions is tested too.
  int Version(FileVersion* v) override {
    *v = {identities_.at(asked_++), 0, 10 * kSecond};
    return 0;
  }

 private:
  std::vector<std::uint64_t> identities_;
  std::size_t asked_ = 0;
};

class AreaFileCopyTest : public ::testing::Test {
 protected:
  // copy_ exists by now but holds akas_ by reference, so the texts filled in here are the ones its
  // tables are built with.
  AreaFileCopyTest() {
    for (std::size_t i = 0; i < akas_.size(); ++i) akas_[i] = "1:1/" + std::to_string(i) + ".0";
  }

  std::unique_ptr<File> OpenAreaFile(FileSystem& over) {
    std::unique_ptr<File> file;
    EXPECT_EQ(over.Open("AREAFILE.VX", OpenMode::kRead, &file), 0);
    return file;
  }

  /// The tags of the areas linked to kNode as one more node sees them.
  std::string Node(std::unique_ptr<File> file) {
    copy_.Open(std::move(file));
    std::string tags;
    const SlotAddress wanted = ToSlotAddress(kNode);
    if (const AreaTable* table = copy_.Table()) {
      // The tag is the part of the line before its first space, which makes this result comparable
      // with that of the pass branch.
      for (std::uint32_t area : table->LinkedTo(wanted))
        tags += std::string(table->Line(area).substr(0, table->Line(area).find(' '))) + ",";
    } else {
      // Table has read the header words by now, by ReadHeader or ReadWhole, so the pass can start
      // at once.
      AreaPass& pass = copy_.Pass();
      pass.Start();
      AreaBlock block;
      while (pass.Next(&block))
        if (block.Links(wanted)) tags += block.record.Text(area_record::kTag) + ",";
    }
    copy_.Close();
    return tags;
  }
  std::string Node() { return Node(OpenAreaFile(files_)); }

  testing::MemoryFileSystem files_;
  AkaTexts akas_;
  AreaFileCopy copy_{akas_};
};

TEST_F(AreaFileCopyTest, ASettledFileIsReadOnceWhileItsVersionStays) {
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE", "TWO"}));
  // 3 s is more than the 2 s of kSettled, so the first node's table may serve the two after it.
  files_.AdvanceFileClock(3 * kSecond);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Node(), "ONE,TWO,");
  EXPECT_EQ(copy_.reads(), 1);
}

TEST_F(AreaFileCopyTest, AChangeBetweenNodesIsSeen) {
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE", "TWO"}));
  files_.AdvanceFileClock(3 * kSecond);
  EXPECT_EQ(Node(), "ONE,TWO,");
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE", "TWO", "THREE"}));
  // The new version rules out the kept table, and as the file was changed just now, the table made
  // here is not kept either.
  EXPECT_EQ(Node(), "ONE,TWO,THREE,");
  // Same size, other bytes.
  files_.AdvanceFileClock(3 * kSecond);
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE", "SIX", "THREE"}));
  EXPECT_EQ(Node(), "ONE,SIX,THREE,");
  EXPECT_EQ(copy_.reads(), 3);
}

TEST_F(AreaFileCopyTest, AFileChangedJustNowIsReadForEveryNode) {
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE", "TWO"}));
  EXPECT_EQ(Node(), "ONE,TWO,");
  // A second change within the same step of the file times: the version
  // does not move, the file is read again all the same.
  files_.ChangeUnseen("/work/AREAFILE.VX", AreaFileOf({"ONE", "SIX"}));
  EXPECT_EQ(Node(), "ONE,SIX,");
  // One ns short of kSettled, so the table is still not kept; the 1 ns added further down makes
  // the age exactly 2 s, which is enough.
  files_.AdvanceFileClock(2 * kSecond - 1);
  EXPECT_EQ(Node(), "ONE,SIX,");
  EXPECT_EQ(copy_.reads(), 3);
  // Settled now: read once more, then kept.
  files_.AdvanceFileClock(1);
  EXPECT_EQ(Node(), "ONE,SIX,");
  EXPECT_EQ(Node(), "ONE,SIX,");
  EXPECT_EQ(copy_.reads(), 4);
}

TEST_F(AreaFileCopyTest, AFileThatCannotTellItsVersionIsReadForEveryNode) {
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE"}));
  files_.AdvanceFileClock(3 * kSecond);
  testing::FaultyFileSystem watched(files_);
  // Only the version question fails; opening and reading still work. Without a version no table
  // may be kept, however long ago the file changed.
  watched.FailMatching(testing::FileOp::kVersion, "*", {dos_error::kInvalidHandle});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Node(OpenAreaFile(watched)), "ONE,");
  EXPECT_EQ(copy_.reads(), 3);
}

TEST_F(AreaFileCopyTest, AFileChangedWhileItWasReadIsReadAgain) {
  files_.AddFile("/work/AREAFILE.VX", AreaFileOf({"ONE"}));
  // Version 1 before the read, 2 after it: not kept.
  EXPECT_EQ(
      Node(std::make_unique<VersionedFile>(OpenAreaFile(files_), std::vector<std::uint64_t>{1, 2})),
      "ONE,");
  // The table before was made at version 1, so it cannot serve version 2. This time the answers on
  // Open and after the read agree, and the table is kept.
  EXPECT_EQ(
      Node(std::make_unique<VersionedFile>(OpenAreaFile(files_), std::vector<std::uint64_t>{2, 2})),
      "ONE,");
  EXPECT_EQ(copy_.reads(), 2);
  // One answer is enough: Open asks once, and a node served from the kept table asks no more.
  EXPECT_EQ(
      Node(std::make_unique<VersionedFile>(OpenAreaFile(files_), std::vector<std::uint64_t>{2})),
      "ONE,");
  EXPECT_EQ(copy_.reads(), 2);
}

TEST_F(AreaFileCopyTest, AFileAboveTheMemoryKeptIsPassedOverForEveryList) {
  AreaFile f;
  f.record_length = 65535;
  f.link_slots = 1;
  // 33554432 / 65535 gives 512, so there are 522 records of 65535 bytes, which exceed kKeep and
  // make ReadWhole decline.
  const std::size_t count = AreaPass::kKeep / 65535 + 10;
  for (std::size_t i = 0; i < count; ++i) {
    AreaSpec a;
    a.tag = "BIG" + std::to_string(i);
    if (i % 100 == 0) a.links = {kNode};
    f.areas.push_back(a);
  }
  files_.AddFile("/work/AREAFILE.VX", f.Bytes());
  files_.AdvanceFileClock(3 * kSecond);
  std::string want;
  for (std::size_t i = 0; i < count; i += 100) want += "BIG" + std::to_string(i) + ",";
  EXPECT_EQ(Node(), want);
  EXPECT_EQ(Node(), want);
  // Both nodes got their lists from passes; a declined ReadWhole does not count as a read.
  EXPECT_EQ(copy_.reads(), 0);
}

}  // namespace
}  // namespace vx
