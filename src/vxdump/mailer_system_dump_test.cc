/*
 * Tests the text dump of SETUP.FD and FD.SYS by building records with MailerSetup, dumping them
 * through the fixture and looking up the printed fields by name. Most tests loop over both kinds,
 * since the two formats share all but their address numbering and the ten-entry table. Intact,
 * unsealed, altered and truncated records are covered. The last test runs the real converters
 * first and dumps what they leave, so the dump's checksum rules are held against independent code.
 */
#include <gtest/gtest.h>

#include "common/crc.h"
#include "frontdoor/fd_driver.h"
#include "intermail/im_driver.h"
#include "testing/area_file_writer.h"
#include "testing/mailer_setup_writer.h"
#include "testing/setup_vx_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

using testing::MailerSetup;

// The sample has gaps on purpose: origin lines in slots 1 and 5, a zone 0 address between two real
// ones, and ten-entry names at indexes 0 and 6. A dump that renumbered what it prints after
// skipping a free place would fail on it.
MailerSetup Sample(MailerSetup::Kind kind) {
  MailerSetup m;
  m.kind = kind;
  m.system_path = "C:\\MAILER\\";
  m.netmail_path = "C:\\MAIL\\NET\\";
  m.message_base_path = "C:\\MAIL\\HUDSON\\";
  m.origin_lines[0] = "First origin";
  m.origin_lines[4] = "Fifth origin";
  m.addresses = {{2, 280, 1, 0}, {0, 0, 0, 0}, {21, 1, 100, 2}};
  m.ten_entries[0] = "one";
  m.ten_entries[6] = "seven";
  return m;
}

struct Kind {
  MailerSetup::Kind kind;
  const char* name;
  int first_entry;  ///< the number of the first address table entry
};
// The name serves both as the file name given to the dump and as the label in failure messages.
constexpr Kind kKinds[] = {{MailerSetup::Kind::kSetupFd, "SETUP.FD", 1},
                           {MailerSetup::Kind::kFdSys, "FD.SYS", 0}};

// Reads a little-endian 32-bit value. The top byte is widened to unsigned before its shift,
// because a byte of 0x80 or more shifted by 24 as an int would reach the sign bit.
std::uint32_t Stored(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

class MailerSystemDumpTest : public DumpTest {};

TEST_F(MailerSystemDumpTest, PrintsTheTablesOfBothMailers) {
  for (const Kind& k : kKinds) {
    MailerSetup m = Sample(k.kind);
    // Three bytes after the 14699 of the record must be reported as the mailer's own and must not
    // disturb the checksums.
    m.tail = {1, 2, 3};
    const std::vector<std::uint8_t> bytes = m.Bytes();
    Add(k.name, bytes);
    const Printed p = Dump(k.name);
    EXPECT_EQ(p.Value("record"), "14699 bytes, then 3 bytes of the mailer's own") << k.name;
    EXPECT_EQ(p.Value("revision"), "0x0100");
    EXPECT_EQ(p.Value("signature"), InQuotes("JoHo^@"));
    EXPECT_EQ(p.Value("system path"), InQuotes(m.system_path));
    EXPECT_EQ(p.Value("netmail path"), InQuotes(*m.netmail_path));
    EXPECT_EQ(p.Value("message base path"), InQuotes(*m.message_base_path));
    // The header sum is stored at offset 7, the trailer sum in the record's last four bytes, 14695
    // to 14698.
    EXPECT_EQ(p.Value("header checksum"), "ok (" + HexText(Stored(bytes, 7), 8) + ")");
    EXPECT_EQ(p.Value("trailer checksum"), "ok (" + HexText(Stored(bytes, 14695), 8) + ")");
    const Printed origins = p.Section("origin lines");
    ASSERT_EQ(origins.lines.size(), 2u);
    EXPECT_EQ(origins.Value("slot 1 (index 0)"), InQuotes(m.origin_lines[0]));
    EXPECT_EQ(origins.Value("slot 5 (index 4)"), InQuotes(m.origin_lines[4]));
    const Printed addresses = p.Section("addresses");
    ASSERT_EQ(addresses.lines.size(), 2u) << k.name;  // the free entry is left out
    EXPECT_EQ(addresses.Value("entry " + std::to_string(k.first_entry)),
              AddressText(m.addresses[0]));
    EXPECT_EQ(addresses.Value("entry " + std::to_string(k.first_entry + 2)),
              AddressText(m.addresses[2]));
    EXPECT_TRUE(p.Warnings().empty());
  }
  // Entries 1 and 7 present give bits 0 and 6.
  EXPECT_EQ(printed.Value("ten-entry table"), "entries 1 7 present, access mask 0x00000041");
}

TEST_F(MailerSystemDumpTest, ShowsExpectedAgainstStoredChecksums) {
  for (const Kind& k : kKinds) {
    MailerSetup m = Sample(k.kind);
    m.seal = false;
    std::vector<std::uint8_t> bytes = m.Bytes();
    // The header sum covers offsets 11 to 14694, so it starts just after its own four bytes. The
    // trailer sum covers everything before itself, the stored header sum included, which is why a
    // writer has to fill in the header sum first.
    const std::uint32_t header = Crc32(bytes.data() + 11, 14695 - 11);
    const std::uint32_t trailer = Crc32(bytes.data(), 14695);
    Add(k.name, bytes);
    Printed p = Dump(k.name);
    EXPECT_EQ(p.Value("header checksum"),
              "WRONG: stored " + HexText(Stored(bytes, 7), 8) + ", expected " + HexText(header, 8));
    EXPECT_EQ(p.Value("trailer checksum"), "WRONG: stored " + HexText(Stored(bytes, 14695), 8) +
                                               ", expected " + HexText(trailer, 8));

    // A byte changed after sealing upsets both.
    m.seal = true;
    bytes = m.Bytes();
    // Offset 9000 lies in both summed ranges, so a single flipped bit must turn both results to
    // WRONG.
    bytes[9000] ^= 0x20;
    Add(k.name, bytes);
    p = Dump(k.name);
    // A search by rfind limited to position 0 tests for a prefix; the expected value that follows
    // is left unchecked here.
    EXPECT_EQ(p.Value("header checksum")->rfind("WRONG: stored " + HexText(Stored(bytes, 7), 8), 0),
              0u);
    EXPECT_EQ(p.Value("trailer checksum")->rfind("WRONG", 0), 0u);
  }
}

TEST_F(MailerSystemDumpTest, SaysWhenTheSignatureIsMissing) {
  for (const Kind& k : kKinds) {
    MailerSetup m = Sample(k.kind);
    m.signature = false;
    std::vector<std::uint8_t> bytes = m.Bytes();
    Add(k.name, bytes);
    Printed p = Dump(k.name);
    std::string begins;  // the writer's pattern bytes, all control characters
    // A control byte prints as a caret and the byte with bit 0x40 flipped, so 0x01 becomes ^A and
    // NUL becomes ^@.
    for (std::size_t i = 0; i < 5; ++i)
      begins += std::string("^") + static_cast<char>(testing::MailerPatternByte(i) ^ 0x40);
    EXPECT_EQ(p.Value("signature"), "missing, the file begins " + InQuotes(begins)) << k.name;
    ASSERT_EQ(p.Warnings().size(), 1u) << k.name;
    EXPECT_NE(p.Warnings()[0].find("no \"JoHo\" signature"), std::string::npos);

    // One letter in the wrong case is no signature either.
    bytes = Sample(k.kind).Bytes();
    // Offset 2 comes before the header sum's range but inside the trailer's, so this edit also
    // spoils the trailer sum; only the signature field is looked at here.
    bytes[2] = 'h';
    Add(k.name, bytes);
    p = Dump(k.name);
    EXPECT_EQ(p.Value("signature"), "missing, the file begins " + InQuotes("Joho^@"));
  }
}

TEST_F(MailerSystemDumpTest, DamagedRecords) {
  MailerSetup m = Sample(MailerSetup::Kind::kSetupFd);
  m.revision = 0x0101;
  // 71 characters fill the field to its last byte and leave no room for a NUL.
  m.system_path = std::string(71, 'P');
  // The cut leaves the signature, revision and system path whole but loses the trailer sum, so the
  // checksums can't be checked while the earlier fields still print.
  m.cut_at = 9900;
  Add("SETUP.FD", m.Bytes());
  const Printed p = Dump("SETUP.FD");
  EXPECT_EQ(p.Value("revision"), "0x0101 (the converters need 0x0100)");
  EXPECT_EQ(p.Value("checksums"), "not checked, the record is cut short");
  EXPECT_EQ(p.Value("system path"), InQuotes(m.system_path));
  const std::vector<std::string> expected = {
      "record cut short: 9900 of 14699 bytes, the rest read as zeros; the converters refuse this "
      "file",
      "no NUL in the system path field: the converters write the folder file to the current "
      "directory",
  };
  // The whole list is compared, so order counts: the size warning comes before the path warning,
  // and the intact signature adds none.
  EXPECT_EQ(p.Warnings(), expected);
  // The address table lies past the cut.
  EXPECT_TRUE(p.Section("addresses").Has("none"));
}

TEST_F(MailerSystemDumpTest, AgreesWithTheConvertersSealing) {
  // Each case ties a converter to the mailer file it updates and the folder file it writes.
  const struct {
    int (*run)(Platform&);
    Kind kind;
    const char* folders;
  } kCases[] = {{RunFrontDoor, kKinds[0], "FOLDER.FD"}, {RunInterMail, kKinds[1], "IMFOLDER.CFG"}};
  for (const auto& c : kCases) {
    testing::FakePlatform machine;
    testing::SetupVx vx;
    vx.akas = {{2, 280, 1, 0}};
    vx.origin_lines[0] = "System origin";
    machine.files.AddFile("/work/SETUP.VX", vx.Bytes());
    testing::AreaFile areas;
    testing::AreaSpec area;
    area.tag = "FIDO.TEST";
    area.board = 7;
    area.storage_kind = 1;
    areas.areas = {area};
    areas.AddTo(machine.files, "/work");
    // Only the kind is set, so the origin line and address found later must have come from
    // SETUP.VX through the converter.
    MailerSetup m;
    m.kind = c.kind.kind;
    machine.files.AddFile(std::string("/work/") + c.kind.name, m.Bytes());
    // The converter must succeed before the dump, which reads the results from the same in-memory
    // file system.
    ASSERT_EQ(machine.Run(c.run), 0) << machine.Output();

    std::ostringstream out, err;
    EXPECT_EQ(RunVxDump({std::string("/work/") + c.kind.name, std::string("/work/") + c.folders},
                        machine.files, out, err),
              kExitPrinted)
        << err.str();
    // Both files were dumped in one run, so this one result holds the mailer record's fields and
    // the folder's section together.
    const Printed p = Split(out.str());
    EXPECT_EQ(p.Value("header checksum")->rfind("ok", 0), 0u) << c.kind.name;
    EXPECT_EQ(p.Value("trailer checksum")->rfind("ok", 0), 0u) << c.kind.name;
    EXPECT_EQ(p.Section("origin lines").Value("slot 1 (index 0)"), InQuotes(vx.origin_lines[0]));
    EXPECT_EQ(p.Section("addresses").Value("entry " + std::to_string(c.kind.first_entry)),
              AddressText(vx.akas[0]));
    const Printed folder = p.Section("folder 1 at offset 0");
    EXPECT_EQ(folder.Value("title"), InQuotes(area.tag)) << c.folders;
    EXPECT_EQ(folder.Value("board"), std::to_string(area.board)) << c.folders;
    EXPECT_EQ(p.Value("folders"), "1");
  }
}

}  // namespace
}  // namespace vx::dump
