/*
 * Tests loading the node index and looking up nodes through it, including damaged files and
 * failing I/O. NodeFile writes a matching pair of NODEFILE.VX and NODEFILE.VXX, a test may then
 * cut or replace one of them, and LoadNodeIndex supplies the count passed to LookupNode. Record
 * buffers are mostly filled with a marker byte beforehand, so a test can tell bytes that were
 * written from bytes left alone. Many tests create a second EchoConfig because error_code is not
 * cleared by a later success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"
#include "testing/node_file_writer.h"

namespace vx {
namespace {

using testing::FakePlatform;
using testing::NodeFile;
using testing::NodeIndexSpec;
using testing::NodeSpec;
using Record = std::array<std::uint8_t, node_record::kSize>;

// The non-zero 14 lets tests tell a field that was really read from one that was zero-filled.
NodeSpec Node(FidoAddress address, const std::string& sysop) {
  NodeSpec n;
  n.address = address;
  n.sysop_name = sysop;
  n.days_to_keep = 14;
  return n;
}

std::string SysopOf(const Record& r) { return RecordReader(r).Text(node_record::kSysopName); }
std::int16_t ZoneOf(const Record& r) { return RecordReader(r).Address(node_record::kAddress).zone; }

// All file access of the tested object passes through the fault-injecting wrapper around the fake
// files. The members depend on each other in declaration order, from fake to files to platform to
// config, so they must not be rearranged.
class NodeIndexTest : public ::testing::Test {
 protected:
  NodeIndexTest() {
    fake.files.MapDrive('C', "/dos/c");
    // Only config_dir is set, as no SETUP.VX is read here. It differs from the empty as-written
    // form, so ConfigFile uses it for the opens.
    config.config_dir = "C:\\VX\\";
  }

  void Install(const NodeFile& file) { file.AddTo(fake.files, "/dos/c/VX"); }
  void InstallIndex(const std::vector<std::uint8_t>& bytes) {
    fake.files.AddFile("/dos/c/VX/NODEFILE.VXX", bytes);
  }
  Record Lookup(FidoAddress a, int count) {
    Record r;
    // The marker makes the result depend on LookupNode alone: a zone of 0 can only come from the
    // call, never from a fresh buffer.
    r.fill(0xAB);
    config.LookupNode(r, a.zone, a.net, a.node, a.point, count);
    return r;
  }
  // Searches the log of file operations by last path component, ignoring case, so a test can prove
  // that a file was not opened.
  bool Opened(const std::string& name) const {
    return std::any_of(files.log().begin(), files.log().end(), [&](const auto& record) {
      return record.op == testing::FileOp::kOpen && UpperStr(testing::LastComponent(record.path)) == name;
    });
  }

  FakePlatform fake;
  testing::FaultyFileSystem files{fake.files};
  Platform platform{files, fake.screen, fake.machine, fake.environment,
                    fake.clock, fake.memory, fake.breaks};
  EchoConfig config{platform};
};

// Codes 2, 3 and 4 have no words of their own and take the default text, which ends in "(not
// found)" for the index but has no tail for the node file. The code itself must arrive unchanged
// in error_code.
TEST_F(NodeIndexTest, OpenFailuresAreWordedByTheirCode) {
  const struct {
    const char* file;
    int code;
    const char* text;
  } cases[] = {
      {"NODEFILE.VXX", 2, "Unable to open C:\\VX\\NODEFILE.VXX (not found)"},
      {"NODEFILE.VXX", 3, "Unable to open C:\\VX\\NODEFILE.VXX (not found)"},
      {"NODEFILE.VXX", 5, "Couldn't open C:\\VX\\NODEFILE.VXX (sharing not allowed)"},
      {"NODEFILE.VXX", 100, "Unable to open C:\\VX\\NODEFILE.VXX (Disk read error)"},
      {"NODEFILE.VXX", 162,
       "Unable to open C:\\VX\\NODEFILE.VXX (Sharing violation or network error)"},
      {"NODEFILE.VX", 2, "Unable to open C:\\VX\\NODEFILE.VX"},
      {"NODEFILE.VX", 4, "Unable to open C:\\VX\\NODEFILE.VX"},
      {"NODEFILE.VX", 5, "Couldn't open C:\\VX\\NODEFILE.VX (sharing not allowed)"},
      {"NODEFILE.VX", 100, "Unable to open C:\\VX\\NODEFILE.VX (Disk read error)"},
      {"NODEFILE.VX", 162,
       "Unable to open C:\\VX\\NODEFILE.VX (Sharing violation or network error)"},
  };
  NodeFile file;
  file.nodes = {Node({2, 280, 100, 0}, "Hanna")};
  Install(file);
  for (const auto& c : cases) {
    testing::PlanFileFaults(files, c.file, {.open = c.code});
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    const int count = cfg.LoadNodeIndex();
    if (std::string(c.file) == "NODEFILE.VXX") {
      EXPECT_EQ(count, 0);
    } else {
      // The index must load normally here, so that the failure comes from opening the node file
      // after a match.
      ASSERT_EQ(count, 1);
      Record r;
      r.fill(0xAB);
      cfg.LookupNode(r, 2, 280, 100, 0, count);
      EXPECT_EQ(ZoneOf(r), 0);
    }
    EXPECT_EQ(cfg.error_code, c.code) << c.file << " " << c.code;
    EXPECT_EQ(cfg.error_text, c.text);
  }
}

// Only whole 12-byte entries count: 11 bytes give 0, 25 give 2 and 65535 give 5461, with 3 bytes
// left over. 65535 is the largest accepted size, and one byte more is refused.
TEST_F(NodeIndexTest, IndexSizeLimits) {
  const struct {
    std::size_t bytes;
    int count;  // -1: refused as too large
  } cases[] = {{0, 0}, {11, 0}, {25, 2}, {65535, 5461}, {65536, -1}, {200000, -1}};
  for (const auto& c : cases) {
    // One entry more than the whole ones guarantees enough bytes, so the resize below always cuts
    // and never pads with zeros.
    std::vector<NodeIndexSpec> entries(c.bytes / 12 + 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i] = {{1, static_cast<std::int16_t>(i), 1, 0}, static_cast<std::uint32_t>(96 * i)};
    std::vector<std::uint8_t> bytes = testing::NodeIndexBytes(entries);
    bytes.resize(c.bytes);
    InstallIndex(bytes);
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    const int got = cfg.LoadNodeIndex();
    if (c.count < 0) {
      EXPECT_EQ(got, 0) << c.bytes;
      EXPECT_EQ(cfg.error_code, 255);
      EXPECT_EQ(cfg.error_text, "Index file too large (NODEFILE.VXX).");
      EXPECT_TRUE(cfg.node_index.empty());
    } else {
      EXPECT_EQ(got, c.count) << c.bytes;
      EXPECT_EQ(cfg.error_code, 0);
      // The buffer keeps the leftover bytes of a partial entry, and only the returned count
      // ignores them.
      EXPECT_EQ(cfg.node_index.size(), c.bytes);
      if (c.count > 0) {
        // Nets were numbered from 0 and entries are numbered from 1, so the last whole entry holds
        // count - 1.
        EXPECT_EQ(cfg.NodeIndexEntry(c.count).Address(node_index_entry::kAddress).net,
                  c.count - 1);
      }
    }
  }
}

// Ten entries of 12 bytes need 120: a block of 119 is refused and one of exactly 120 is enough.
TEST_F(NodeIndexTest, IndexMustFitTheLargestFreeBlock) {
  NodeFile file;
  for (std::int16_t n = 1; n <= 10; ++n) file.nodes.push_back(Node({2, 280, n, 0}, "S"));
  Install(file);
  fake.memory.largest = 119;
  EXPECT_EQ(config.LoadNodeIndex(), 0);
  EXPECT_EQ(config.error_code, 250);
  EXPECT_EQ(config.error_text, "Not Enough memory available.");
  fake.memory.largest = 120;
  EchoConfig cfg(platform);
  cfg.config_dir = "C:\\VX\\";
  EXPECT_EQ(cfg.LoadNodeIndex(), 10);
  EXPECT_EQ(cfg.error_code, 0);
}

// The index is deliberately unsorted, with a negative zone and one address stored twice. Each of
// the four address parts must agree, so point 1 does not fall back to the node's point 0 or 3. The
// count limits the search from above: with 5, the sixth entry is not found, and 1000 is cut to the
// six that are loaded.
TEST_F(NodeIndexTest, LookupIsAnExactMatchAndTheFirstInIndexOrder) {
  NodeFile file;
  file.nodes = {Node({1, 100, 5, 0}, "Five"),     Node({1, 100, 5, 3}, "Point three"),
                Node({2, 280, 100, 0}, "First"),  Node({2, 280, 100, 0}, "Second"),
                Node({-1, 100, 5, 0}, "Negative"), Node({3, 7, 9, 0}, "Last")};
  Install(file);
  const int count = config.LoadNodeIndex();
  ASSERT_EQ(count, 6);
  const struct {
    FidoAddress address;
    int count;
    const char* sysop;  // null: not found
  } cases[] = {
      {{1, 100, 5, 0}, 6, "Five"},
      {{1, 100, 5, 3}, 6, "Point three"},
      {{1, 100, 5, 1}, 6, nullptr},
      {{1, 100, 6, 0}, 6, nullptr},
      {{2, 280, 100, 0}, 6, "First"},
      {{-1, 100, 5, 0}, 6, "Negative"},
      {{3, 7, 9, 0}, 6, "Last"},
      {{3, 7, 9, 0}, 5, nullptr},     // beyond the count
      {{1, 100, 5, 0}, 0, nullptr},
      {{3, 7, 9, 0}, 1000, "Last"},  // a count past the index reads no further
      {{0, 0, 0, 0}, 1000, nullptr},
  };
  for (const auto& c : cases) {
    Record r = Lookup(c.address, c.count);
    if (c.sysop == nullptr) {
      EXPECT_EQ(ZoneOf(r), 0) << c.address.node << "." << c.address.point;
      // Byte 2 is the first one after the 16-bit zone.
      EXPECT_EQ(r[2], 0xAB) << "only the zone is cleared";
    } else {
      EXPECT_EQ(SysopOf(r), c.sysop);
      EXPECT_EQ(RecordReader(r).Address(node_record::kAddress), c.address);
      EXPECT_EQ(RecordReader(r).Get(node_record::kDaysToKeep), 14);
    }
  }
  EXPECT_EQ(config.error_code, 0) << config.error_text;
}

// The all-zero address is tried as well because it would match a zeroed entry if the scan read one
// that was not there.
TEST_F(NodeIndexTest, EmptyIndexNeverOpensTheNodeFile) {
  InstallIndex({});
  const int count = config.LoadNodeIndex();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ZoneOf(Lookup({2, 280, 100, 0}, count)), 0);
  EXPECT_EQ(ZoneOf(Lookup({0, 0, 0, 0}, count)), 0);
  EXPECT_EQ(config.error_code, 0);
  EXPECT_TRUE(Opened("NODEFILE.VXX"));  // the log does see the opens
  EXPECT_FALSE(Opened("NODEFILE.VX"));
}

// With the older layout, the days field lies beyond the record, so its two bytes keep the 0xEE
// fill and read as 0xEEEE. The second node matters too: reading the longer length from a file of
// short records would bring in bytes of "Two".
TEST_F(NodeIndexTest, RecordLengthFollowsTheLayout) {
  for (bool v100 : {false, true}) {
    NodeFile file;
    file.record_length = v100 ? node_record::kSizeV100 : node_record::kSize;
    file.nodes = {Node({2, 280, 1, 0}, "One"), Node({2, 280, 2, 0}, "Two")};
    Install(file);
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    cfg.layout_v100 = v100;
    const int count = cfg.LoadNodeIndex();
    Record r;
    r.fill(0xEE);
    cfg.LookupNode(r, 2, 280, 1, 0, count);
    EXPECT_EQ(SysopOf(r), "One");
    EXPECT_EQ(RecordReader(r).Get(node_record::kDaysToKeep), v100 ? 0xEEEE : 14) << v100;
    EXPECT_EQ(r[90], v100 ? 0xEE : 0) << v100;
  }
}

// One record is cut after 11 bytes, 8 of address and 3 of name, and must come back with its tail
// zeroed. The added index entry points far past the end and gives a record of zeros only. Neither
// case sets error_code, so a caller sees the second one as a node that was not found.
TEST_F(NodeIndexTest, DamagedNodeFileGivesTheBytesThatExistAndZeros) {
  NodeFile file;
  file.nodes = {Node({2, 280, 1, 0}, "One"), Node({2, 280, 2, 0}, "Two")};
  file.cut_at = file.RecordOffset(1) + 11;  // address and "Two"
  std::vector<NodeIndexSpec> index = file.IndexEntries();
  index.push_back({{2, 280, 3, 0}, 0xFFFFFFF0u});
  file.index = index;
  Install(file);
  const int count = config.LoadNodeIndex();
  ASSERT_EQ(count, 3);
  Record cut = Lookup({2, 280, 2, 0}, count);
  EXPECT_EQ(ZoneOf(cut), 2);
  EXPECT_EQ(SysopOf(cut), "Two");
  EXPECT_TRUE(std::all_of(cut.begin() + 11, cut.end(), [](std::uint8_t b) { return b == 0; }));
  Record gone = Lookup({2, 280, 3, 0}, count);
  EXPECT_TRUE(std::all_of(gone.begin(), gone.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(config.error_code, 0);
}

// Failures after a successful open do not use error_code. They must throw RuntimeErrorStop with
// the code of the failed operation and a location.
TEST_F(NodeIndexTest, IoFailuresEndWithTheRunTimeErrorStop) {
  const struct {
    const char* file;
    testing::FileFaults faults;
  } cases[] = {
      {"NODEFILE.VXX", {.size = 6}},  {"NODEFILE.VXX", {.read = 100}},
      {"NODEFILE.VXX", {.close = 6}}, {"NODEFILE.VX", {.size = 6}},
      {"NODEFILE.VX", {.seek = 156}}, {"NODEFILE.VX", {.read = 100}},
      {"NODEFILE.VX", {.close = 6}},
  };
  NodeFile file;
  file.nodes = {Node({2, 280, 1, 0}, "One")};
  Install(file);
  std::vector<std::uint16_t> locations;
  for (const auto& c : cases) {
    testing::PlanFileFaults(files, c.file, c.faults);
    // Each row sets a single fault and leaves the others at 0, so the sum is the code to expect.
    const int code = c.faults.size + c.faults.seek + c.faults.read + c.faults.close;
    try {
      EchoConfig cfg(platform);
      cfg.config_dir = "C:\\VX\\";
      const int count = cfg.LoadNodeIndex();
      Record r{};
      cfg.LookupNode(r, 2, 280, 1, 0, count);
      ADD_FAILURE() << "no run-time error stop: " << c.file;
    } catch (const RuntimeErrorStop& stop) {
      EXPECT_EQ(stop.code, code) << c.file;
      locations.push_back(stop.location);
    }
  }
  // Sorting puts equal locations side by side, so finding no equal neighbours proves that the
  // seven failures can be told apart by location.
  std::sort(locations.begin(), locations.end());
  EXPECT_EQ(std::adjacent_find(locations.begin(), locations.end()), locations.end());
}

// The count from before the free is stale on purpose. LookupNode must limit it to the now empty
// index and report zone 0 instead of reading released memory.
TEST_F(NodeIndexTest, FreedIndexFindsNothing) {
  NodeFile file;
  file.nodes = {Node({2, 280, 1, 0}, "One")};
  Install(file);
  const int count = config.LoadNodeIndex();
  ASSERT_EQ(ZoneOf(Lookup({2, 280, 1, 0}, count)), 2);
  config.FreeNodeIndex();
  EXPECT_TRUE(config.node_index.empty());
  EXPECT_EQ(ZoneOf(Lookup({2, 280, 1, 0}, count)), 0);
}

}  // namespace
}  // namespace vx
