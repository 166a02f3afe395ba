/*
 * Checks the text dump of stored messages: header fields, attribute names, the split into lines,
 * and a header that is cut short. Each test builds its bytes from the ExpectedMsg of Sample, adds
 * them as a .MSG file and compares what Dump prints.
 */
#include <gtest/gtest.h>

#include "testing/expected_msg.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

using testing::ExpectedMsg;

// The origin has point 0 and the destination point 5, so both forms of address are checked.
ExpectedMsg Sample() {
  ExpectedMsg m;
  m.from = "Ann Sysop";
  m.to = "Hub Sysop";
  m.subject = "Vexlo Notify list";
  m.date = "05 Mar 95  09:07:03";
  m.orig = {2, 280, 1, 0};
  m.dest = {2, 280, 100, 5};
  m.attribute = 0x0181;
  return m;
}

class StoredMsgDumpTest : public DumpTest {};

TEST_F(StoredMsgDumpTest, PrintsTheHeaderFields) {
  const ExpectedMsg m = Sample();
  Add("14.MSG", m.Bytes());
  const Printed p = Dump("14.MSG");
  EXPECT_EQ(p.Value("from"), InQuotes(m.from));
  EXPECT_EQ(p.Value("to"), InQuotes(m.to));
  EXPECT_EQ(p.Value("subject"), InQuotes(m.subject));
  EXPECT_EQ(p.Value("date"), InQuotes(m.date));
  EXPECT_EQ(p.Value("origin"), AddressText(m.orig));
  EXPECT_EQ(p.Value("destination"), AddressText(m.dest));
  EXPECT_EQ(p.Value("times read"), "0");
  EXPECT_EQ(p.Value("reply to"), "0");
  EXPECT_TRUE(p.Warnings().empty());
}

TEST_F(StoredMsgDumpTest, NamesTheAttributeBits) {
  // The four nonzero values together set each of the 16 bits exactly once, so every name is
  // checked. 0x0181, for instance, is bits 0, 7 and 8, and names are expected from the lowest bit
  // up.
  const struct {
    std::uint16_t attribute;
    const char* names;
  } kCases[] = {
      {0x0000, ""},
      {0x0181, " (Private, KillSent, Local)"},
      {0x0202, " (Crash, HoldForPickup)"},
      {0x0C3C, " (Recd, Sent, FileAttached, InTransit, unused, FileRequest)"},
      {0xF040, " (Orphan, ReturnReceiptRequest, IsReturnReceipt, AuditRequest, FileUpdateReq)"},
  };
  for (const auto& c : kCases) {
    ExpectedMsg m = Sample();
    m.attribute = c.attribute;
    Add("1.MSG", m.Bytes());
    EXPECT_EQ(Dump("1.MSG").Value("attribute"), HexText(c.attribute, 4) + c.names);
  }
}

TEST_F(StoredMsgDumpTest, ShowsKludgesAndTheTextLineByLine) {
  ExpectedMsg m = Sample();
  const std::string kludge = "\x01PID: VX-NOT";
  const std::string first = "First line";
  const std::string table = "Area name";
  const std::string ruler = "---------";
  const std::string bell = "Ring \x07 here";
  const std::string soft = "after a lone LF";
  // The ends are mixed on purpose: CR LF after the kludge, the first line and the ruler, a lone CR
  // after the empty line and the table line, a lone LF after the bell line, and none after the
  // last. That gives the 3, 2 and 1 expected below.
  m.text =
      kludge + "\r\n" + first + "\r\n" + "\r" + table + "\r" + ruler + "\r\n" + bell + "\n" + soft;
  // Bytes past the zero that closes the text are not part of it.
  const std::string after = "junk";
  std::vector<std::uint8_t> bytes = m.Bytes();
  bytes.insert(bytes.end(), after.begin(), after.end());
  Add("2.MSG", bytes);
  const Printed p = Dump("2.MSG");

  const std::size_t shown = m.text.size();
  const Printed text = p.Section("text (" + std::to_string(shown) + " bytes)");
  const std::vector<std::string> expected = {
      "|^APID: VX-NOT", "|" + first, "|", "|" + table, "|" + ruler, "|Ring ^G here", "|" + soft,
  };
  // The section goes on with the summary fields after the text lines, so it may hold more than
  // expected.
  ASSERT_GE(text.lines.size(), expected.size());
  // Comparing from the bar onwards leaves out whatever the printer puts before it.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(text.lines[i].substr(text.lines[i].find('|')), expected[i]);
  EXPECT_EQ(text.Value("line ends"), "3 CR LF, 2 CR, 1 LF, last line without one");
  // The text starts after the 190 header bytes, so its closing NUL lies at 190 plus the text's
  // length.
  EXPECT_EQ(text.Value("after the text"), "NUL at byte " + std::to_string(190 + shown) + ", then " +
                                              std::to_string(after.size()) + " more bytes");
}

TEST_F(StoredMsgDumpTest, CutHeaderIsReadAsZeros) {
  std::vector<std::uint8_t> bytes = Sample().Bytes();
  // The cut falls inside the subject, which starts at byte 72: its first 8 characters remain,
  // "Vexlo No". The recipient before it is whole, and the destination after it reads as zeros.
  bytes.resize(80);
  Add("3.MSG", bytes);
  const Printed p = Dump("3.MSG");
  EXPECT_EQ(p.Warnings(),
            std::vector<std::string>{"header cut short: 80 of 190 bytes, the rest read as zeros"});
  EXPECT_EQ(p.Value("to"), InQuotes(Sample().to));
  EXPECT_EQ(p.Value("subject"), InQuotes(Sample().subject.substr(0, 80 - 72)));
  EXPECT_EQ(p.Value("destination"), "0:0/0.0");
  EXPECT_EQ(p.Section("text (0 bytes)").Value("line ends"), "0 CR LF, 0 CR, 0 LF");
}

}  // namespace
}  // namespace vx::dump
