/*
 * Checks the text dump of SETUP.VX by building a file with the SetupVx writer, adding it to the
 * fixture under that name and looking up values and sections in what Dump prints. Sample supplies
 * one filled setup that the tests change before turning it into bytes. Between them the tests
 * cover the three revisions, the version override, filled and empty tables, and files of a wrong
 * size.
 */
#include <gtest/gtest.h>

#include "testing/setup_vx_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

using testing::SetupVx;

// The table entries sit at the first and last slots of the origin lines and groups, so a loop that
// starts or stops one too early loses one of them. The AKA rules hold indexes counted from 0, and
// the third AKA differs from the first only in its point.
SetupVx Sample() {
  SetupVx vx;
  vx.sysop_name = "Ann Sysop";
  vx.netmail_dir = "C:\\NET\\";
  vx.semaphore_dir = "C:\\SEM\\";
  vx.major = 1;
  vx.minor = 2;
  vx.mailer = 2;
  vx.options = 0x0080;
  vx.akas = {{2, 280, 1, 0}, {21, 1, 100, 0}, {2, 280, 1, 7}};
  vx.aka_rules = {{21, 0, 1}, {2, 280, 2}};
  vx.origin_lines[0] = "The first origin";
  vx.origin_lines[19] = "The last origin";
  vx.compression_names[0] = "ARC";
  vx.compression_texts[0] = "arc a";
  vx.compression_names[3] = "ZIP";
  vx.compression_texts[3] = "zip -j";
  vx.group_descriptions[0] = "International";
  vx.group_descriptions[25] = "Zeta net";
  return vx;
}

class SetupVxDumpTest : public DumpTest {};

// The same contents are written in each revision, so only the revision text and the AKA heading
// may differ. The middle and oldest cases expect the same heading because both use the old table.
TEST_F(SetupVxDumpTest, PrintsEveryRevisionWithItsAkas) {
  const struct {
    SetupVx::Revision revision;
    const char* revision_text;
    const char* aka_heading;
  } kCases[] = {
      {SetupVx::Revision::kCurrent, "current (5605 bytes)", "AKAs"},
      {SetupVx::Revision::kMiddle, "middle (5067 bytes)", "AKAs (old table at offset 32)"},
      {SetupVx::Revision::kOldest, "oldest (4930 bytes)", "AKAs (old table at offset 32)"},
  };
  for (const auto& c : kCases) {
    SetupVx vx = Sample();
    vx.revision = c.revision;
    // Each round adds the file under the same name again, and the dump that follows must show the
    // new bytes.
    Add("SETUP.VX", vx.Bytes());
    const Printed p = Dump("SETUP.VX");
    EXPECT_EQ(p.Value("revision"), c.revision_text);
    EXPECT_EQ(p.Value("record revision"), "2");
    EXPECT_EQ(p.Value("sysop"), InQuotes(vx.sysop_name));
    EXPECT_EQ(p.Value("netmail dir"), InQuotes(vx.netmail_dir));
    EXPECT_EQ(p.Value("semaphore dir"), InQuotes(vx.semaphore_dir));
    EXPECT_EQ(p.Value("mailer"), "2 (InterMail)");
    EXPECT_EQ(p.Value("options"), "0x0080 (no Kill/Sent on netmail)");
    const Printed akas = p.Section(c.aka_heading);
    ASSERT_EQ(akas.lines.size(), vx.akas.size()) << c.revision_text;
    // AKA numbers count from 1 while the vector counts from 0, hence k + 1.
    for (std::size_t k = 0; k < vx.akas.size(); ++k)
      EXPECT_EQ(akas.Value("AKA " + std::to_string(k + 1)), AddressText(vx.akas[k]));
    // All three sizes are known ones, so none of them may cause a warning.
    EXPECT_TRUE(p.Warnings().empty());
  }
}

// The stored bytes 3 and 2 stay the same throughout; only the revision changes. The oldest one
// must print 1.02 and name the stored major byte, the current one must print 3.02 without a
// remark.
TEST_F(SetupVxDumpTest, OldestRevisionReadsAsMajorVersionOne) {
  SetupVx vx = Sample();
  vx.revision = SetupVx::Revision::kOldest;
  vx.major = 3;
  vx.minor = 2;
  Add("SETUP.VX", vx.Bytes());
  EXPECT_EQ(Dump("SETUP.VX").Value("version"), "1.02 (major byte 3 read as 1)");
  vx.revision = SetupVx::Revision::kCurrent;
  Add("SETUP.VX", vx.Bytes());
  EXPECT_EQ(Dump("SETUP.VX").Value("version"), "3.02");
}

TEST_F(SetupVxDumpTest, PrintsTheTablesLeavingOutEmptyEntries) {
  const SetupVx vx = Sample();
  Add("SETUP.VX", vx.Bytes());
  const Printed p = Dump("SETUP.VX");

  const Printed rules = p.Section("AKA matching rules");
  ASSERT_EQ(rules.lines.size(), vx.aka_rules.size());
  // Net 0 is shown as "any", and the stored index 1 becomes AKA 2.
  EXPECT_EQ(rules.Value("rule 1"), "zone 21, net any -> AKA 2");
  EXPECT_EQ(rules.Value("rule 2"), "zone 2, net 280 -> AKA 3");

  const Printed origins = p.Section("origin lines");
  ASSERT_EQ(origins.lines.size(), 2u);
  EXPECT_EQ(origins.Value("line 1"), InQuotes(vx.origin_lines[0]));
  EXPECT_EQ(origins.Value("line 20"), InQuotes(vx.origin_lines[19]));

  const Printed methods = p.Section("compression methods");
  ASSERT_EQ(methods.lines.size(), 2u);
  EXPECT_EQ(methods.Value("method 0"), InQuotes("ARC") + " " + InQuotes("arc a"));
  EXPECT_EQ(methods.Value("method 3"), InQuotes("ZIP") + " " + InQuotes("zip -j"));

  const Printed groups = p.Section("group descriptions");
  ASSERT_EQ(groups.lines.size(), 2u);
  EXPECT_EQ(groups.Value("group A"), InQuotes(vx.group_descriptions[0]));
  EXPECT_EQ(groups.Value("group Z"), InQuotes(vx.group_descriptions[25]));
}

// A default SetupVx has no table entries, so each section must hold the single line "none" and
// nothing else.
TEST_F(SetupVxDumpTest, EmptyTablesSayNone) {
  SetupVx vx;
  Add("SETUP.VX", vx.Bytes());
  const Printed p = Dump("SETUP.VX");
  for (const char* table : {"AKAs", "AKA matching rules", "origin lines", "compression methods",
                            "group descriptions"}) {
    const Printed section = p.Section(table);
    ASSERT_EQ(section.lines.size(), 1u) << table;
    EXPECT_TRUE(section.Has("none")) << table;
  }
  EXPECT_EQ(p.Value("mailer"), "0 (none)");
  EXPECT_EQ(p.Value("options"), "0x0000");
}

TEST_F(SetupVxDumpTest, DamagedFilesAreShownWithWarnings) {
  SetupVx vx = Sample();
  vx.revision_word = 3;
  std::vector<std::uint8_t> bytes = vx.Bytes();
  // 5000 lies between the oldest and middle sizes; the dump must not settle for the nearest one
  // but read the file as current.
  bytes.resize(5000);
  Add("SETUP.VX", bytes);
  Printed p = Dump("SETUP.VX");
  EXPECT_EQ(p.Value("record revision"), "3 (the programs need 2)");
  // The wrong record revision is noted in its own field, so the size gives the only warning.
  ASSERT_EQ(p.Warnings().size(), 1u);
  EXPECT_EQ(p.Warnings()[0].rfind("5000 bytes is no revision's size", 0), 0u) << p.Warnings()[0];
  // What lies within the bytes is still shown; the AKA table is past the end.
  EXPECT_EQ(p.Value("sysop"), InQuotes(vx.sysop_name));
  EXPECT_TRUE(p.Section("AKAs").Has("none"));

  bytes = vx.Bytes();
  // The bytes added past 5605 are nonzero filler, and the revision must still be current.
  bytes.resize(6000, 0xEE);
  Add("SETUP.VX", bytes);
  p = Dump("SETUP.VX");
  EXPECT_EQ(p.Value("revision"), "current (5605 bytes)");
  ASSERT_EQ(p.Warnings().size(), 1u);
  EXPECT_EQ(p.Warnings()[0], "the programs read only the first 5605 of 6000 bytes");

  // An empty file must still print, with its texts read as empty.
  Add("SETUP.VX", std::vector<std::uint8_t>{});
  p = Dump("SETUP.VX");
  EXPECT_EQ(p.Value("sysop"), InQuotes(""));
}

}  // namespace
}  // namespace vx::dump
