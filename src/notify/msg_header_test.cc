/*
 * Compares built headers with images laid out by hand, then checks the attribute word and the
 * kludge lines. The fixture puts a made-up setup into the config's system record, NodeRecordBytes
 * supplies the node's record, and BuildHeader or MessageAttribute reads both. Expected values
 * stand at literal offsets and as literal bits instead of the stored_msg constants, so a wrong
 * constant shows up as a difference.
 */
#include "notify/msg_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/echo_config.h"
#include "notify/netmail_writer.h"
#include "testing/fake_platform.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx {
namespace {

using testing::NodeSpec;
using testing::SetupVx;

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes no zero after the text; the target has to be zeroed beforehand.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b[at + i] = static_cast<std::uint8_t>(s[i]);
}

class MsgHeaderTest : public ::testing::Test {
 protected:
  void Load(const SetupVx& setup) {
    std::vector<std::uint8_t> bytes = setup.Bytes();
    // Tests load several setups in turn, so nothing of the last one may remain; the copy stops at
    // the shorter of the two sizes.
    config.system_record.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), config.system_record.size()),
                config.system_record.begin());
  }

  // The order matters: platform is made from fake and config from platform, and members are
  // constructed as declared.
  testing::FakePlatform fake;
  Platform platform = fake.platform();
  EchoConfig config{platform};
};

TEST_F(MsgHeaderTest, FieldsAtTheirOffsets) {
  SetupVx setup;
  setup.sysop_name = "Joe Sysop";
  setup.akas = {{2, 280, 1, 0}, {2, 0x1A1A, 3, 4}};
  setup.aka_rules = {{2, 0, 1}};  // zone 2 takes AKA 2
  Load(setup);
  NodeSpec node;
  node.address = {2, 280, 100, 5};
  node.sysop_name = "Jan Node";
  std::vector<std::uint8_t> record = testing::NodeRecordBytes(node, 96);
  record[8 + 20] = 'Q';  // left behind after the end of the name: not copied

  MessageHeader h =
      BuildHeader(config, RecordReader(record), "Vexlo Notify list", "05 Mar 95  09:07:03");

  // Starting from zeros makes the comparison cover the words set to zero as well, at 164, 170, 184
  // and 188.
  std::vector<std::uint8_t> want(190, 0);
  PutText(want, 0, "Joe Sysop");
  PutText(want, 36, "Jan Node");
  PutText(want, 72, "Vexlo Notify list");
  PutText(want, 144, "05 Mar 95  09:07:03");
  Put16(want, 166, 100);     // destination node
  Put16(want, 168, 3);       // origin node
  Put16(want, 172, 0x1A1A);  // origin net
  Put16(want, 174, 280);     // destination net
  Put16(want, 176, 2);       // destination zone
  Put16(want, 178, 2);       // origin zone
  Put16(want, 180, 5);       // destination point
  Put16(want, 182, 4);       // origin point
  Put16(want, 186, 0x0181);  // Private, Kill/Sent, Local
  EXPECT_EQ(std::vector<std::uint8_t>(h.bytes.begin(), h.bytes.end()), want);
  EXPECT_EQ(h.aka_number, 2);
  EXPECT_EQ(h.aka, (FidoAddress{2, 0x1A1A, 3, 4}));

  h.SetSubject("Unlinked echomail areas");
  // The whole field is cleared first, as SetSubject must leave zeros up to byte 143.
  std::fill(want.begin() + 72, want.begin() + 144, 0);
  PutText(want, 72, "Unlinked echomail areas");
  EXPECT_EQ(std::vector<std::uint8_t>(h.bytes.begin(), h.bytes.end()), want);
}

TEST_F(MsgHeaderTest, NamesAndSubjectAlwaysEndWithAZero) {
  struct Case {
    std::string sysop, node_name, subject;
    std::size_t from_kept, to_kept, subject_kept;
  };
  // Lengths one below, at and one above the limit: names keep 35 of 36 bytes, the subject 71 of
  // 72.
  const Case cases[] = {
      {"Joe Sysop", "Jan Node", "Vexlo Notify list", 9, 8, 17},
      {std::string(34, 'S'), std::string(34, 'N'), std::string(70, 'T'), 34, 34, 70},
      {std::string(35, 'S'), std::string(35, 'N'), std::string(71, 'T'), 35, 35, 71},
      {std::string(36, 'S'), std::string(36, 'N'), std::string(72, 'T'), 35, 35, 71},
      {"", "", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sysop.size()) + " " + std::to_string(c.node_name.size()) + " " +
                 std::to_string(c.subject.size()));
    SetupVx setup;
    setup.sysop_name = c.sysop;
    Load(setup);
    NodeSpec node;
    node.address = {2, 280, 100, 0};
    node.sysop_name = c.node_name;
    std::vector<std::uint8_t> record = testing::NodeRecordBytes(node, 96);
    MessageHeader h = BuildHeader(config, RecordReader(record), c.subject, "");
    const std::string bytes(h.bytes.begin(), h.bytes.end());
    // The field as a whole, zeros included: 36 letters in a width of 36 give 35 and one zero.
    auto want = [](const std::string& text, std::size_t kept, std::size_t width) {
      return text.substr(0, kept) + std::string(width - kept, '\0');
    };
    EXPECT_EQ(bytes.substr(0, 36), want(c.sysop, c.from_kept, 36));
    EXPECT_EQ(bytes.substr(36, 36), want(c.node_name, c.to_kept, 36));
    EXPECT_EQ(bytes.substr(72, 72), want(c.subject, c.subject_kept, 72));
  }

  MessageHeader h;
  h.SetSubject(std::string(80, 'U'));
  // Adding '\0' as a char makes the expected text 72 long; a string literal would end at the zero
  // and add nothing.
  EXPECT_EQ(std::string(h.bytes.begin() + 72, h.bytes.begin() + 144),
            std::string(71, 'U') + '\0');
}

TEST_F(MsgHeaderTest, AttributeWord) {
  struct Case {
    std::uint16_t system_options;
    bool v100;
    std::uint16_t archive_status, area_mgr_status;
    std::uint16_t want;
  };
  // 0x0181 is 0x0001 + 0x0080 + 0x0100; Crash adds 0x0002 and Hold 0x0200, which makes 0x0383.
  // 0xFF7F sets every system option but 0x0080 and so shows that this bit alone takes Kill/Sent
  // away.
  const Case cases[] = {
      {0x0000, false, 0x0000, 0x0000, 0x0181},
      {0x0080, false, 0x0000, 0x0000, 0x0101},  // sent mail kept: no Kill/Sent
      {0xFF7F, false, 0x0000, 0x0000, 0x0181},
      {0x0000, false, 0x0202, 0x0000, 0x0181},  // archive status does not count...
      {0x0000, false, 0x0000, 0x0002, 0x0183},
      {0x0000, false, 0x0000, 0x0200, 0x0381},
      {0x0000, false, 0xFFFF, 0xFFFF, 0x0383},  // only Crash and Hold are taken
      {0x0000, true, 0x0202, 0x0000, 0x0383},   // ...except in the 1.00 layout
      {0x0080, true, 0x0000, 0x0202, 0x0101},
  };
  for (const Case& c : cases) {
    SetupVx setup;
    setup.options = c.system_options;
    Load(setup);
    // Load fills the system record only, so the layout is set anew for each case.
    config.layout_v100 = c.v100;
    NodeSpec node;
    node.address = {2, 280, 100, 0};
    node.archive_status = c.archive_status;
    node.area_mgr_status = c.area_mgr_status;
    std::vector<std::uint8_t> record = testing::NodeRecordBytes(node, 96);
    EXPECT_EQ(MessageAttribute(config, RecordReader(record)), c.want)
        << c.system_options << " " << c.v100 << " " << c.archive_status << " " << c.area_mgr_status;
  }
}

TEST(KludgeBlockTest, LinesInOrderAsTheyApply) {
  struct Case {
    FidoAddress node;
    std::uint16_t options;
    FidoAddress aka;
    const char* want;
  };
  // INTL carries both addresses without their points, which follow in TOPT and FMPT when not zero.
  // FLAGS is written with the octal \001, since \x01F would be read as the single character 0x1F;
  // an octal escape ends after three digits. In the third case -1 prints as 65535, and all option
  // bits but 0x0080 leave FLAGS out.
  const Case cases[] = {
      {{2, 280, 100, 0},
       0,
       {2, 280, 1, 0},
       "\x01PID: VX-NOT\r\n\x01MSGID: 2:280/1 000000ff\r\n\x01INTL 2:280/100 2:280/1\r\n"},
      {{2, 280, 100, 5},
       0x0080,
       {2, 280, 1, 7},
       "\x01PID: VX-NOT\r\n\x01MSGID: 2:280/1.7 000000ff\r\n\x01INTL 2:280/100 2:280/1\r\n"
       "\x01TOPT 5\r\n\001FLAGS DIR\r\n\001FMPT 7\r\n"},
      {{1, 2, 3, -1},
       0xFF7F,
       {-1, 2, 3, 0},
       "\x01PID: VX-NOT\r\n\x01MSGID: 65535:2/3 000000ff\r\n\x01INTL 1:2/3 65535:2/3\r\n"
       "\x01TOPT 65535\r\n"},
  };
  for (const Case& c : cases) {
    MessageHeader h;
    h.node = c.node;
    h.node_options = c.options;
    h.aka = c.aka;
    EXPECT_EQ(KludgeBlock(h, 255), c.want);
  }
}

}  // namespace
}  // namespace vx
