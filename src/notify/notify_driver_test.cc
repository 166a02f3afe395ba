/*
 * Runs the whole notify program on a fake machine and checks what it leaves behind: message bytes,
 * screen rows, exit codes, semaphore files and the number of file reads. The fixture keeps
 * descriptions of the setup, node and area files; a test alters them, and the run helpers write
 * them to the fake disk just before the program starts. Assertions then read the same machine
 * through small helpers for messages, status rows and progress lines. Fresh replaces the machine
 * but not the descriptions, so a loop over cases must set again whatever an earlier case changed.
 */
#include "notify/notify_driver.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testing/area_file_writer.h"
#include "testing/expected_msg.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx {
namespace {

using testing::AreaSpec;
using testing::AsText;
using testing::ExpectedMsg;
using testing::GroupBits;
using testing::NodeSpec;

const std::string kPid = "\x01PID: VX-NOT\r\n";
// The lone CR in front makes an empty line in the message; the headings below open the same way.
const std::string kTear = "\r--- Vexlo Node notify v1.02\r\n";
const std::string kAreaHeading =
    "\rArea name                                      Group  Origin AKA\r"
    "----------------------------------------------------  -----------------------\r\n";
const std::string kGroupHeading = "\rGroup  R/W  Description\r\n-----  ---  -----------\r\n";
// 5 March 1995 9:07:03, the fake clock, as seconds since 1970.
constexpr const char* kSerial = "2f597f37";
// The second message of a run gets the first serial plus one, although the clock has not moved.
constexpr const char* kNextSerial = "2f597f38";

// Fills the area name column to 51 characters: "FIDO_ECHO" has 9 and gets 42 blanks, a tag of 51
// gets none. A longer tag must not be passed, as the unsigned count would wrap round.
std::string Padded(const std::string& tag) { return tag + std::string(51 - tag.size(), ' '); }

/// A text field of a message header, up to its first zero byte.
std::string HeaderText(const std::string& message, std::size_t offset, std::size_t width) {
  // Going through c_str() cuts the text at the first zero; a field without one comes back at its
  // full width.
  return std::string(message.substr(offset, width).c_str());
}

// Splits at line feeds only. A last piece without one still counts as a line, and a line feed at
// the very end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The descriptions have to be changed before the run, since the program sees only the files made
// from them.
class NotifyDriverTest : public ::testing::Test {
 protected:
  NotifyDriverTest() {
    Fresh();
    setup.sysop_name = "Joe Sysop";
    setup.netmail_dir = "C:\\NET\\";
    setup.semaphore_dir = "C:\\SEM\\";
    setup.mailer = 1;
    // An area's `aka` counts these from 0, so 1 gives 2:280/1.7 and 2 gives 1:100/5.0 in the
    // Origin AKA column.
    setup.akas = {{2, 280, 1, 0}, {2, 280, 1, 7}, {1, 100, 5, 0}};
    setup.compression_names[1] = "ZIP";
    // Name and text share an index; a node with compression 1 is expected to show "ZIP PKZIP
    // 2.04g".
    setup.compression_texts[1] = "PKZIP 2.04g";
    setup.group_descriptions[0] = "Fidonet backbone";
    setup.group_descriptions[1] = "Local echoes";
    setup.group_descriptions[2] = std::string(21, 'X');  // fills its field, no zero byte
    setup.group_descriptions[3] = "Unused";
    areas.link_slots = 4;
  }

  /// A new machine with the netmail and semaphore directories on drive C.
  void Fresh() {
    // Screen, files and recorded calls start anew here, while setup, nodes, areas and
    // install_setup keep their values.
    fake_ = std::make_unique<testing::FakePlatform>();
    fake().files.MapDrive('C', "/c");
    fake().files.AddDirectory("/c/NET");
    fake().files.AddDirectory("/c/SEM");
  }
  testing::FakePlatform& fake() const { return *fake_; }

  // The name is built from the node number alone, so the points of one node share it. Each letter
  // in `groups` gives read and write access; an empty string gives none.
  static NodeSpec Node(FidoAddress address, std::string groups = "A") {
    NodeSpec n;
    n.address = address;
    n.sysop_name = "Sysop of " + std::to_string(address.node);
    n.groups_read_write = GroupBits(groups);
    return n;
  }

  // The group letter is stored as given, which lets tests use lower case groups as well.
  static AreaSpec Area(const std::string& tag, char group, std::vector<FidoAddress> links = {},
                       std::uint8_t aka = 0) {
    AreaSpec a;
    a.tag = tag;
    a.group = group;
    a.links = std::move(links);
    a.aka = aka;
    return a;
  }

  // Writes the descriptions as they are at this moment; a change made later reaches the disk only
  // with the next call.
  void Install() {
    if (install_setup) fake().files.AddFile("/work/SETUP.VX", setup.Bytes());
    nodes.AddTo(fake().files, "/work");
    areas.AddTo(fake().files, "/work");
  }

  // Can be called twice on one machine: the configuration files are written again and the netmail
  // directory keeps its messages.
  int Run(std::vector<std::string> arguments) {
    Install();
    fake().environment.arguments = std::move(arguments);
    return fake().Run(RunNotify);
  }

  /// Runs over `files` in place of the fake's own file system.
  int RunOver(FileSystem& files, std::vector<std::string> arguments) {
    Install();
    fake().environment.arguments = std::move(arguments);
    Platform p = fake().platform();
    // Only the file system is exchanged; screen, clock and the rest are still the fake's, so the
    // helpers below see the result of this run too.
    Platform watched{files, p.screen, p.machine, p.environment, p.clock, p.memory, p.breaks};
    return RunNotify(watched);
  }

  /// The message files, without the hidden files beside them.
  std::vector<std::string> Messages() const {
    std::vector<std::string> names = fake().files.FilesIn("/c/NET");
    // The hidden files have to go before the sort, because std::stoi throws on a name that does
    // not start with a number.
    std::erase_if(names, [](const std::string& name) { return name[0] == '.'; });
    // Sorted by number, not by text, so that 10.MSG comes after 9.MSG; std::stoi stops at the dot.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(a) < std::stoi(b);
    });
    return names;
  }
  std::string Message(const std::string& name) const {
    return AsText(fake().files.FileBytes("/c/NET/" + name));
  }
  /// The text after the header of a message.
  std::string Body(const std::string& name) const { return Message(name).substr(190); }

  /// Screen rows from row 7 on.
  std::vector<std::string> StatusLines() const {
    std::vector<std::string> lines = fake().ScreenLines();
    // The min keeps the start inside the list when the screen has fewer than six lines.
    return std::vector<std::string>(lines.begin() + std::min<std::ptrdiff_t>(6, std::ssize(lines)),
                                    lines.end());
  }
  /// The nodes whose progress lines were written, in order.
  std::vector<std::string> Processed() const {
    std::vector<std::string> out;
    const std::string prefix = "Writing Notify for Node: ";
    // Taken from the whole output and not from the screen, so that lines already scrolled away are
    // still counted.
    for (const std::string& line : Lines(fake().Output()))
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }

  std::unique_ptr<testing::FakePlatform> fake_;
  testing::SetupVx setup;
  testing::NodeFile nodes;
  testing::AreaFile areas;
  // When false, Install leaves out SETUP.VX and the program meets a missing system file.
  bool install_setup = true;
};

// One node with nearly every field set, compared with complete expected messages, so that a change
// of a single byte in the header, kludges, rows or lists shows up.
TEST_F(NotifyDriverTest, NotifyAndUnlinkedMessagesByteForByte) {
  setup.aka_rules = {{2, 280, 1}};  // 2:280 mail goes out from AKA 2, a point
  NodeSpec n = Node({2, 280, 100, 5}, "AB");
  n.sysop_name = "Jan Node";
  n.password = "secret";
  // Group B is in both sets and must come out as R/W; C is read-only and comes out as R.
  n.groups_read_only = GroupBits("BC");
  n.options = 0x0040 | 0x0002 | 0x0080 | 0x0100;
  n.compression = 1;
  // The two bits set here give "Crash Hold" in the archive row, while 0x0200 alone in
  // area_mgr_status below gives "Direct Hold".
  n.archive_status = 0x0202;
  n.route_via = {2, 280, 2, 0};
  n.area_mgr_status = 0x0200;
  n.extension_mode = 1;
  n.days_to_keep = 14;
  // The other node stands first in the file and must get no message, which shows that the record
  // is found by address and not by place.
  nodes.nodes = {Node({2, 280, 99, 0}), n};
  const std::string tag51(51, 'T');
  // FIDO_ECHO and TWICE are connected, and TWICE counts once despite its two links. LOCAL_CHAT is
  // linked to 2:280/100 but not to point 5, so it is still available, as is the lower case group c
  // area. OTHER_GROUP is in neither list because the node has no group D.
  areas.areas = {Area("FIDO_ECHO", 'A', {{2, 280, 1, 0}, {2, 280, 100, 5}}),
                 Area("LOCAL_CHAT", 'B', {{2, 280, 100, 0}}, 1),
                 Area(tag51, 'c', {}, 2),
                 Area("EXCLUDED1", 'A'),
                 Area("EXCLUDED2", 'B'),
                 Area("OTHER_GROUP", 'D'),
                 Area("TWICE", 'A', {{2, 280, 100, 5}, {2, 280, 100, 5}})};
  // EXCLUDED1 and EXCLUDED2 are unlinked and in groups the node may use, so only these two option
  // bits keep them out of the unlinked list.
  areas.areas[3].options = 0x0010;
  areas.areas[4].options2 = 0x04;

  // A lower case "u" is enough to ask for the unlinked message.
  ASSERT_EQ(Run({"2:280/100.5", "u"}), 0);

  ExpectedMsg notify;
  notify.from = "Joe Sysop";
  notify.to = "Jan Node";
  notify.subject = "Vexlo Notify list";
  notify.date = "05 Mar 95  09:07:03";
  notify.dest = {2, 280, 100, 5};
  // The point address comes from the rule above, not from the first AKA.
  notify.orig = {2, 280, 1, 7};
  // The 0x0002 bit of archive_status is missing here on purpose: with this configuration version
  // it does not reach the message attribute.
  notify.attribute = 0x0200 | 0x0100 | 0x0080 | 0x0001;
  const std::string kludges_head = kPid + "\x01MSGID: 2:280/1.7 ";
  // INTL carries both addresses without points, and TOPT 5 and FMPT 7 add them. The last two
  // kludges use the octal \001 because in "\x01F" the F would be read as a further hex digit.
  const std::string kludges_tail =
      "\r\n\x01INTL 2:280/100 2:280/1\r\n\x01TOPT 5\r\n\001FLAGS DIR\r\n\001FMPT 7\r\n";
  // The same group table is expected in both messages, so it is built once.
  const std::string groups = kGroupHeading +
                             "  A    R/W  Fidonet backbone\r\n"
                             "  B    R/W  Local echoes\r\n"
                             "  C    R    XXXXXXXXXXXXXXXXXXXXX\r\n";
  // Both areas show 2:280/1.0, their own origin AKA, although the message itself goes out from
  // 2:280/1.7.
  notify.text = kludges_head + kSerial + kludges_tail +
                "Following are the options that are set for 2:280/100.5 and a list of areas "
                "that 2:280/100.5 is connected to at this system. Please check if everything "
                "is correct.\r\n"
                "\r\n"
                "Route via             2:280/2.0\r\n"
                "Packet password       Yes\r\n"
                "Check password        Yes\r\n"
                "Remote maintenance    No\r\n"
                "Allow rescan          Yes\r\n"
                "Forward requests      No\r\n"
                "Send notify list      Yes\r\n"
                "Compression method    ZIP PKZIP 2.04g\r\n"
                "Compress extension    0-F\r\n"
                "Days to keep mail     14\r\n"
                "ARCmail compatibility Yes\r\n"
                "Mail archive status   Crash Hold\r\n"
                "AreaMgr msg status    Direct Hold\r\n" +
                groups + kAreaHeading + Padded("FIDO_ECHO") + "A  2:280/1.0\r\n" + Padded("TWICE") +
                "A  2:280/1.0\r\n" + "\rYou area connected to 2 Areas.\r\n" + kTear;

  // Names, addresses, date and attribute are the same in both messages; only the subject and the
  // text differ.
  ExpectedMsg unlinked = notify;
  unlinked.subject = "Unlinked echomail areas";
  unlinked.text = kludges_head + kNextSerial + kludges_tail +
                  "Following are the areas still available for 2:280/100.5\r\n" + groups +
                  kAreaHeading + Padded("LOCAL_CHAT") + "B  2:280/1.7\r\n" + tag51 +
                  "c  1:100/5.0\r\n" + "\rYou still have 2 areas available to connect.\r\n" + kTear;

  ASSERT_EQ(Messages(), (std::vector<std::string>{"1.MSG", "2.MSG"}));
  EXPECT_EQ(Message("1.MSG"), AsText(notify.Bytes()));
  EXPECT_EQ(Message("2.MSG"), AsText(unlinked.Bytes()));
  EXPECT_TRUE(fake().files.HasFile("/c/SEM/FDRESCAN.NOW"));
  // The file's presence is the whole signal, so it has to be empty.
  EXPECT_TRUE(fake().files.FileBytes("/c/SEM/FDRESCAN.NOW").empty());
  EXPECT_EQ(StatusLines(), (std::vector<std::string>{"Reading : Vexlo v1.10 configuration.",
                                                     "Writing Notify for Node: 2:280/100.5"}));
  // The upper byte of a screen cell is its colour, 0x03 being cyan on black; rows count from 0
  // here, so row 6 is the version line.
  EXPECT_EQ(fake().screen.At(0, 6) >> 8, 0x03);
  EXPECT_EQ(fake().screen.At(0, 7) >> 8, 0x03);
  EXPECT_EQ(fake().screen.CursorRow(), 8);
}

// Runs the same node through several configuration versions, each of which decides which rows and
// groups appear and how long the records are.
TEST_F(NotifyDriverTest, RowsAndGroupsByProcessorVersion) {
  struct Case {
    std::uint8_t major, minor;
    bool extension_and_days, area_mgr, read_only_groups;
    const char* version_line;
  };
  // Version 2.00 has a lower minor number than 1.10 and still shows every row, so a check on the
  // minor number alone would fail the last case.
  const Case cases[] = {
      {1, 0, false, false, false, "Reading : Vexlo v1.00 configuration."},
      {1, 1, false, false, true, "Reading : Vexlo v1.01 configuration."},
      {1, 2, false, true, true, "Reading : Vexlo v1.02 configuration."},
      {1, 10, true, true, true, "Reading : Vexlo v1.10 configuration."},
      {2, 0, true, true, true, "Reading : Vexlo v2.00 configuration."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version_line);
    Fresh();
    setup.major = c.major;
    setup.minor = c.minor;
    const bool v100 = c.major == 1 && c.minor == 0;
    // The 1.00 files have shorter records, 90 bytes for a node and 242 for an area, so the record
    // lengths must change along with the version number.
    nodes.record_length = v100 ? 90 : 96;
    areas.record_length = v100 ? 242 : 244;
    NodeSpec n = Node({2, 280, 100, 0}, "A");
    n.groups_read_only = GroupBits("B");
    n.extension_mode = 2;
    n.days_to_keep = 7;
    n.archive_status = 0x0002;
    nodes.nodes = {n};
    areas.areas = {Area("IN_A", 'A'), Area("IN_B", 'B')};

    ASSERT_EQ(Run({"2:280/100", "UNLINKED"}), 0);
    ASSERT_EQ(Messages().size(), 2u);
    const std::string notify = Body("1.MSG");
    const std::string unlinked = Body("2.MSG");
    // Comparing "found" with the flag checks both sides: the row must be there from its version on
    // and absent before it.
    EXPECT_EQ(notify.find("Compress extension    0-Z\r\n") != std::string::npos,
              c.extension_and_days);
    EXPECT_EQ(notify.find("Days to keep mail     7\r\n") != std::string::npos,
              c.extension_and_days);
    EXPECT_EQ(notify.find("AreaMgr msg status    None\r\n") != std::string::npos, c.area_mgr);
    EXPECT_NE(notify.find("Mail archive status   Crash\r\n"), std::string::npos);
    const std::string group_b = "  B    R    Local echoes\r\n";
    EXPECT_EQ(notify.find(group_b) != std::string::npos, c.read_only_groups);
    EXPECT_EQ(unlinked.find(group_b) != std::string::npos, c.read_only_groups);
    // IN_B can be reached only through the read-only group, so it is on offer only where the
    // version knows such groups.
    EXPECT_EQ(unlinked.find(Padded("IN_B") + "B") != std::string::npos, c.read_only_groups);
    EXPECT_NE(unlinked.find(Padded("IN_A") + "A"), std::string::npos);
    // Crash comes from the mail archive status only in the 1.00 layout.
    const std::uint16_t attribute =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(Message("1.MSG")[186]) |
                                   static_cast<std::uint8_t>(Message("1.MSG")[187]) << 8);
    // The attribute is stored low byte first, so 0x0183 is 0x83 and then 0x01. Without the cast to
    // an unsigned byte, a signed char of 0x83 would set all the upper bits as well. The two values
    // differ by the 0x0002 put into archive_status.
    EXPECT_EQ(attribute, v100 ? 0x0183 : 0x0181);
    EXPECT_EQ(StatusLines().at(0), c.version_line);
  }
}

// The option bits here are those left clear in the byte-for-byte test among the low ones, and
// every Yes/No row has the opposite answer, so between them the tests see each row both ways.
TEST_F(NotifyDriverTest, OptionRowsOfASparseNode) {
  NodeSpec n = Node({2, 280, 100, 0}, "");
  n.options = 0x0001 | 0x0004 | 0x0008 | 0x0010;
  n.compression = 12;  // no such method
  // There is no text for mode 3, so the label is expected with nothing after it.
  n.extension_mode = 3;
  nodes.nodes = {n};
  // The link is to point 1 of this node, which must not count as a link of the node itself.
  areas.areas = {Area("NOT_LINKED", 'A', {{2, 280, 100, 1}})};
  ASSERT_EQ(Run({"2:280/100"}), 0);
  // Without UNLINKED there is one message for the node.
  ASSERT_EQ(Messages(), std::vector<std::string>{"1.MSG"});
  const std::string body = Body("1.MSG");
  // A status of zero reads "Direct" in the archive row but "None" in the AreaMgr row. The unknown
  // compression method leaves its name and text empty, and only the blank between them remains.
  const std::string want =
      "\r\n"
      "Route via             2:280/100.0\r\n"
      "Packet password       No\r\n"
      "Check password        No\r\n"
      "Remote maintenance    Yes\r\n"
      "Allow rescan          No\r\n"
      "Forward requests      Yes\r\n"
      "Send notify list      No\r\n"
      "Compression method     \r\n"
      "Compress extension    \r\n"
      "Days to keep mail     0\r\n"
      "ARCmail compatibility No\r\n"
      "Mail archive status   Direct\r\n"
      "AreaMgr msg status    None\r\n" +
      kGroupHeading + kAreaHeading + "\rYou area connected to 0 Areas.\r\n" + kTear +
      std::string(1, '\0');  // the text's closing zero
  // The size is checked first because the subtraction below would wrap round for a body shorter
  // than the expected end.
  ASSERT_GE(body.size(), want.size());
  EXPECT_EQ(body.substr(body.size() - want.size()), want);
  // No point on either side: no TOPT, no FMPT, no ".0" in the MSGID.
  EXPECT_EQ(body.substr(0, body.find("Following")),
            kPid + "\x01MSGID: 2:280/1 " + kSerial + "\r\n\x01INTL 2:280/100 2:280/1\r\n");
}

// Checks which nodes an address pattern selects, and in which order they are handled.
TEST_F(NotifyDriverTest, NodeSelection) {
  std::vector<NodeSpec> list = {Node({2, 280, 100, 0}), Node({2, 280, 100, 1}),
                                Node({2, 280, 200, 0}), Node({2, 281, 5, 0}),
                                Node({1, 100, 1, 0}),   Node({2, 280, 100, 2})};
  list[2].options = 0x0010;  // does not want the notify list
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> want;
  };
  // The order is that of the node list and not of the addresses, so 2:280/100.2 comes last.
  const std::vector<std::string> all = {"2:280/100.0", "2:280/100.1", "2:280/200.0",
                                        "2:281/5.0",   "1:100/1.0",   "2:280/100.2"};
  const Case cases[] = {
      {{"*"}, all},
      {{"*", "LIST"}, {"2:280/100.0", "2:280/100.1", "2:281/5.0", "1:100/1.0", "2:280/100.2"}},
      {{"280/*"}, all},
      {{"2:*"}, {"2:280/100.0", "2:280/100.1", "2:280/200.0", "2:281/5.0", "2:280/100.2"}},
      {{"2:280/100", "*"}, {"2:280/100.0", "2:280/100.1", "2:280/200.0", "2:280/100.2"}},
      {{"2:280/100.*"}, {"2:280/100.0", "2:280/100.1", "2:280/100.2"}},
      {{"l", "2:280/100.*"}, {"2:280/100.0", "2:280/100.1", "2:280/100.2"}},
      {{"2:280/100.1"}, {"2:280/100.1"}},
      {{"2:280/200", "L"}, {"2:280/200.0"}},  // LIST does not filter a single node
      {{"2:", "280/", "100"}, {"2:280/100.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    Fresh();
    // Set again for each case, as part of starting every run from the same node list.
    nodes.nodes = list;
    EXPECT_EQ(Run(c.arguments), 0);
    EXPECT_EQ(Processed(), c.want);
    // No case asks for the unlinked areas, so messages and nodes are equal in number.
    EXPECT_EQ(Messages().size(), c.want.size());
  }
}

// Covers the runs that end before any message is written: the usage text with exit code 0 and an
// unknown node with 250.
TEST_F(NotifyDriverTest, UsageAndEndings) {
  nodes.nodes = {Node({2, 280, 100, 0})};
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    const char* line;  // the line after the version line
  };
  // The cases keep only a pointer into this string, so it has to live as long as they do.
  const std::string usage = "Usage   : VX-NOT < address > <UNLINKED> <LIST>";
  // A blank inside one argument leads to the usage text even though 2:280/100 exists, while blanks
  // around an address are dropped. "280/100" has no zone and is not matched with the node in zone
  // 2.
  const Case cases[] = {
      {{}, 0, usage.c_str()},
      {{"UNLINKED"}, 0, usage.c_str()},
      {{"list", "U"}, 0, usage.c_str()},
      {{"2:280/100 x"}, 0, usage.c_str()},
      {{"2:280/?"}, 0, usage.c_str()},
      {{"2:280/999"}, 250, "Node : 2:280/999 not found in Vexlo node file."},
      {{"280/100"}, 250, "Node : 280/100 not found in Vexlo node file."},
      {{" ", "2:280/100.5 "}, 250, "Node : 2:280/100.5 not found in Vexlo node file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    Fresh();
    EXPECT_EQ(Run(c.arguments), c.exit_code);
    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Reading : Vexlo v1.10 configuration.", c.line}));
    // Cyan for the usage, light red on black for errors; the cursor below.
    EXPECT_EQ(fake().screen.At(0, 7) >> 8, c.exit_code == 0 ? 0x03 : 0x0C);
    // After the usage text one row stays blank, so the cursor is on row 9; after an error it is on
    // the next row, 8.
    EXPECT_EQ(fake().screen.CursorRow(), c.exit_code == 0 ? 9 : 8);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(fake().files.HasFile("/c/SEM/FDRESCAN.NOW"));
    EXPECT_TRUE(fake().screen.CursorVisible());
  }
}

// Takes away one needed thing at a time and checks the exit code, the error line and that no new
// message is left.
TEST_F(NotifyDriverTest, ConfigurationErrors) {
  struct Case {
    const char* what;
    int exit_code;
    const char* line;
  };
  // The two node files end differently: a missing NODEFILE.VXX gives 250, a missing NODEFILE.VX
  // gives 2.
  const Case cases[] = {
      {"no SETUP.VX", 250, "Unable to open SETUP.VX (Not Found)."},
      {"no NODEFILE.VXX", 250, "Unable to open NODEFILE.VXX (not found)"},
      {"no NODEFILE.VX", 2, "Unable to open NODEFILE.VX"},
      {"no AREAFILE.VX", 200, "Unable to read AREAFILE.VX"},
      {"no netmail directory", 200, "Unable to write notify: C:\\NOPE\\1.MSG"},
      {"netmail numbers used up", 200, "Unable to write notify: C:\\NET\\65535.MSG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    Fresh();
    nodes.nodes = {Node({2, 280, 100, 0})};
    // Assigned on every pass, since Fresh would leave the false of the first case in place.
    install_setup = what != "no SETUP.VX";
    setup.netmail_dir = what == "no netmail directory" ? "C:\\NOPE\\" : "C:\\NET\\";
    if (what == "netmail numbers used up")
      for (int n = 1; n <= 65535; ++n) fake().files.AddFile("/c/NET/" + std::to_string(n) + ".MSG", "old");
    // The files must be on the disk before one can be removed. For the same reason the program is
    // started directly below: the fixture's Run would install them all again.
    Install();
    if (what == "no NODEFILE.VXX") fake().files.Remove("NODEFILE.VXX");
    if (what == "no NODEFILE.VX") fake().files.Remove("NODEFILE.VX");
    if (what == "no AREAFILE.VX") fake().files.Remove("AREAFILE.VX");
    fake().environment.arguments = {"2:280/100", "U"};
    EXPECT_EQ(fake().Run(RunNotify), c.exit_code);
    const std::vector<std::string> lines = StatusLines();
    ASSERT_FALSE(lines.empty());
    // An error while a node is processed goes over its progress line, and
    // nothing of that line is left behind it.
    EXPECT_EQ(lines.back(), c.line);
    // With all numbers taken, the 65535 old messages must still be there and none added; in the
    // other cases the directory stays empty.
    const std::size_t old = what == "netmail numbers used up" ? 65535 : 0;
    EXPECT_EQ(Messages().size(), old);
    EXPECT_FALSE(fake().files.HasFile("/c/SEM/FDRESCAN.NOW"));
    EXPECT_TRUE(fake().screen.CursorVisible());
  }
}

// The failure of the second message must not take back the first, which was already complete.
TEST_F(NotifyDriverTest, FailedUnlinkedCreationKeepsTheNotifyMessage) {
  nodes.nodes = {Node({2, 280, 100, 0})};
  // Every number but one is taken: the notify message gets it, the
  // unlinked-areas message finds none.
  for (int n = 1; n <= 65535; ++n)
    if (n != 4711) fake().files.AddFile("/c/NET/" + std::to_string(n) + ".MSG", "old");
  ASSERT_EQ(Run({"2:280/100", "U"}), 200);
  // 65534 old messages and the new one under 4711.
  EXPECT_EQ(Messages().size(), 65535u);
  EXPECT_NE(Message("4711.MSG").find("Vexlo Notify list"), std::string::npos);
  // Written over the node's progress line, the cursor left on that row.
  EXPECT_EQ(StatusLines(),
            (std::vector<std::string>{"Reading : Vexlo v1.10 configuration.",
                                      "Unable to write unlinked report: C:\\NET\\65535.MSG"}));
  // Row 7 is the row of the error line itself, unlike the configuration errors, which leave the
  // cursor one row lower.
  EXPECT_EQ(fake().screen.CursorRow(), 7);
}

// Lets a read or a write fail in the middle of a run and checks that neither a partial message nor
// a temporary file remains.
TEST_F(NotifyDriverTest, InputOutputFailuresLeaveNoHalfMessage) {
  struct Case {
    const char* name;  // pattern of the failing file
    int read_error, write_error;
    const char* line;
  };
  const Case cases[] = {
      // The unlinked message, in the second file without a name.
      {"*#2", 0, 101, "Runtime error 101 at 0000:0311."},
      {"AREAFILE.VX", 100, 0, "Runtime error 100 at 0000:0322."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    nodes.nodes = {Node({2, 280, 100, 0})};
    areas.areas = {Area("ONE", 'A')};
    testing::FaultyFileSystem files(fake().files);
    // A code of 0 means that this kind of failure is not set up; each case has exactly one.
    if (c.read_error) files.FailMatching(testing::FileOp::kRead, c.name, {c.read_error});
    if (c.write_error) files.FailMatching(testing::FileOp::kWrite, c.name, {c.write_error});
    // One of the two codes is 0, so the sum is the code of the failure, which is also the exit
    // code.
    EXPECT_EQ(RunOver(files, {"2:280/100", "U"}), c.read_error + c.write_error);
    // The notify message was whole before the unlinked one failed.
    EXPECT_EQ(Messages().size(), c.write_error ? 1u : 0u);
    for (const std::string& name : fake().files.FilesIn("/c/NET"))
      EXPECT_FALSE(name.ends_with(".tmp")) << name << " left behind";
    const std::vector<std::string> lines = fake().ScreenLines();
    EXPECT_EQ(lines.back(), c.line);
    EXPECT_FALSE(fake().files.HasFile("/c/SEM/FDRESCAN.NOW"));
  }
}

// Whether the file system offers links or not, the messages must have the same names and the same
// bytes.
TEST_F(NotifyDriverTest, WithoutLinksTheSameMessagesAreCreatedUnderTheirNumbers) {
  std::map<std::string, std::string> with_links;
  // The run with links has to come first, because its messages are what the second run is compared
  // with.
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "no links");
    Fresh();
    fake().files.links = links;
    nodes.nodes = {Node({2, 280, 100, 0}), Node({2, 280, 101, 0})};
    areas.areas = {Area("ONE", 'A', {{2, 280, 100, 0}}), Area("TWO", 'A')};
    ASSERT_EQ(Run({"*", "U"}), 0);
    std::map<std::string, std::string> messages;
    for (const std::string& name : Messages()) messages[name] = Message(name);
    // Two nodes with two messages each; checking the count keeps two empty maps from passing as
    // equal.
    ASSERT_EQ(messages.size(), 4u);
    if (links) {
      with_links = messages;
    } else {
      EXPECT_EQ(messages, with_links);
    }
    for (const std::string& name : fake().files.FilesIn("/c/NET"))
      EXPECT_FALSE(name.ends_with(".tmp")) << name << " left behind";
  }
}

TEST_F(NotifyDriverTest, ASecondRunInTheSameSecondTakesNewSerials) {
  nodes.nodes = {Node({2, 280, 100, 0})};
  ASSERT_EQ(Run({"2:280/100", "U"}), 0);
  // There is no Fresh between the runs, so what the first one left in the netmail directory is
  // there for the second.
  ASSERT_EQ(Run({"2:280/100", "U"}), 0);
  ASSERT_EQ(Messages().size(), 4u);
  std::vector<std::string> msgids;
  for (const std::string& name : Messages()) {
    const std::string m = Message(name);
    const std::size_t at = m.find("\x01MSGID: ");
    ASSERT_NE(at, std::string::npos) << name;
    // Cut at the CR, so the whole MSGID line is compared, address and serial.
    msgids.push_back(m.substr(at, m.find('\r', at) - at));
  }
  // The clock stands still; the first run's serials are not repeated.
  EXPECT_EQ(msgids, (std::vector<std::string>{
                        "\x01MSGID: 2:280/1 2f597f37", "\x01MSGID: 2:280/1 2f597f38",
                        "\x01MSGID: 2:280/1 2f597f39", "\x01MSGID: 2:280/1 2f597f3a"}));
}

// The `release_slice` argument differs between the two messages of a node, and the recorded
// machine calls make that visible.
TEST_F(NotifyDriverTest, OnlyTheNotifyMessageReleasesATimeSlice) {
  nodes.nodes = {Node({2, 280, 100, 0}), Node({2, 280, 101, 0})};
  ASSERT_EQ(Run({"*", "U"}), 0);
  ASSERT_EQ(Messages().size(), 4u);
  const auto idle_calls = std::count_if(fake().machine.calls.begin(), fake().machine.calls.end(),
                                        [](const auto& call) { return call.first == 0x28; });
  // Four messages but two idle calls, one for each node.
  EXPECT_EQ(idle_calls, 2);
}

TEST_F(NotifyDriverTest, WildcardRunNumbersMessagesAndSerialsInOrder) {
  nodes.nodes = {Node({2, 280, 100, 0}), Node({2, 280, 101, 0})};
  // The new messages continue above this number; the free numbers 1 to 6 are not used.
  fake().files.AddFile("/c/NET/7.MSG", "old");
  ASSERT_EQ(Run({"2:280/*", "U"}), 0);
  ASSERT_EQ(Messages(), (std::vector<std::string>{"7.MSG", "8.MSG", "9.MSG", "10.MSG", "11.MSG"}));
  const char* serials[] = {"2f597f37", "2f597f38", "2f597f39", "2f597f3a"};
  const char* subjects[] = {"Vexlo Notify list", "Unlinked echomail areas"};
  const char* to[] = {"Sysop of 100", "Sysop of 101"};
  // Messages come in pairs for each node: for i = 2, which is 10.MSG, the subject is entry 0 and
  // the recipient entry 1.
  for (int i = 0; i < 4; ++i) {
    const std::string m = Message(std::to_string(8 + i) + ".MSG");
    SCOPED_TRACE(i);
    // The subject field starts at byte 72 and is 72 bytes wide; the recipient's name starts at 36
    // and is 36 wide.
    EXPECT_EQ(HeaderText(m, 72, 72), subjects[i % 2]);
    EXPECT_EQ(HeaderText(m, 36, 36), to[i / 2]);
    EXPECT_NE(m.find(std::string("\x01MSGID: 2:280/1 ") + serials[i] + "\r\n"), std::string::npos);
  }
  EXPECT_EQ(Processed(), (std::vector<std::string>{"2:280/100.0", "2:280/101.0"}));
}

// The mailer number in the setup decides the name of the semaphore file, and some numbers have
// none.
TEST_F(NotifyDriverTest, RescanSemaphoreByMailer) {
  struct Case {
    std::uint8_t mailer;
    const char* semaphore_dir;
    const char* file;  // host path, or none
  };
  const Case cases[] = {
      {0, "C:\\SEM\\", nullptr},
      {1, "C:\\SEM\\", "/c/SEM/FDRESCAN.NOW"},
      {2, "C:\\SEM\\", "/c/SEM/IMRESCAN.NOW"},
      {3, "C:\\SEM\\", nullptr},
      {1, "C:\\GONE\\", nullptr},  // cannot be created: nothing said
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mailer));
    Fresh();
    // Left from earlier, this file shows whether the program touched it: mailer 2 must empty it
    // and the others must leave its text alone.
    fake().files.AddFile("/c/SEM/IMRESCAN.NOW", "stale");
    setup.mailer = c.mailer;
    setup.semaphore_dir = c.semaphore_dir;
    nodes.nodes = {Node({2, 280, 100, 0}), Node({2, 280, 101, 0})};
    EXPECT_EQ(Run({"*"}), 0);
    EXPECT_EQ(Messages().size(), 2u);
    if (c.file) {
      EXPECT_TRUE(fake().files.HasFile(c.file) && fake().files.FileBytes(c.file).empty());
    }
    EXPECT_EQ(fake().files.HasFile("/c/SEM/FDRESCAN.NOW"), c.mailer == 1 && c.file != nullptr);
    EXPECT_EQ(fake().files.FileText("/c/SEM/IMRESCAN.NOW"), c.mailer == 2 ? "" : "stale");
    // The version line and two progress lines, so a semaphore that could not be made adds no
    // message.
    EXPECT_EQ(StatusLines().size(), 3u);
  }
}

// The first progress line is on row 7, so thirty of them cannot fit on the screen and it has to
// scroll.
TEST_F(NotifyDriverTest, ProgressLinesScrollAndLaterLinesComeBelowThem) {
  for (std::int16_t i = 1; i <= 30; ++i) nodes.nodes.push_back(Node({2, 280, i, 0}));
  ASSERT_EQ(Run({"*"}), 0);
  std::vector<std::string> want;
  for (int i = 1; i <= 30; ++i) want.push_back("2:280/" + std::to_string(i) + ".0");
  // The output still holds the lines that have left the screen.
  EXPECT_EQ(Processed(), want);
  EXPECT_EQ(Messages().size(), 30u);
  EXPECT_EQ(fake().screen.CursorRow(), 24);  // on the last row, below the last line
  EXPECT_EQ(fake().ScreenLines().back(), "Writing Notify for Node: 2:280/30.0");
}

// AREAFILE.VX read once for many nodes, or again for each of them.
class NotifyAreaFileTest : public NotifyDriverTest {
 protected:
  static constexpr std::int64_t kSecond = 1'000'000'000;

  /// Runs over `files` with the configuration written `age` before the start.
  int RunAged(FileSystem& files, std::int64_t age, std::vector<std::string> arguments) {
    Install();
    fake().files.AdvanceFileClock(age);
    fake().environment.arguments = std::move(arguments);
    Platform p = fake().platform();
    // As in RunOver, only the file system is replaced, which lets the test count reads and step in
    // at file operations.
    Platform watched{files, p.screen, p.machine, p.environment, p.clock, p.memory, p.breaks};
    return RunNotify(watched);
  }

  /// Every message, in the order of their numbers.
  std::vector<std::string> AllMessages() const {
    std::vector<std::string> all;
    // The name is part of each entry, so a message under a wrong number is noticed as well.
    for (const std::string& name : Messages()) all.push_back(name + ": " + Message(name));
    return all;
  }
};

// AREAFILE.VX is changed while the first node is handled, and the second node must get the new
// contents even when the file's version does not give the change away.
TEST_F(NotifyAreaFileTest, AChangeBetweenNodesIsSeen) {
  const FidoAddress first{2, 280, 100, 0}, second{2, 280, 101, 0};
  struct Case {
    const char* what;
    std::int64_t age;  // of the configuration at the start
    bool unseen;       // changed without a new version, as within one step of the file times
  };
  const Case cases[] = {{"settled, new version", 10 * kSecond, false},
                        {"just written, new version", 0, false},
                        {"just written, same version", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    nodes.nodes = {Node(first), Node(second)};
    areas.areas = {Area("FIRST", 'A', {first, second}), Area("SPARE", 'A')};
    testing::AreaFile changed = areas;
    // Both tags have five letters, so the change alters the contents but not the length of the
    // file.
    changed.areas[0].tag = "OTHER";
    testing::FaultyFileSystem files(fake().files);
    // Once the first node's lists are made, as its unlinked message is created.
    files.before_create = [&](const std::string& path) {
      if (path != "C:\\NET\\2.MSG") return;
      if (c.unseen)
        fake().files.ChangeUnseen("/work/AREAFILE.VX", changed.Bytes());
      else
        fake().files.AddFile("/work/AREAFILE.VX", changed.Bytes());
    };
    ASSERT_EQ(RunAged(files, c.age, {"*", "U"}), 0);
    ASSERT_EQ(Messages().size(), 4u);
    // The first notify message was made before the change and keeps the old tag; message 3, the
    // second node's, must have the new one.
    EXPECT_NE(Body("1.MSG").find(Padded("FIRST") + "A"), std::string::npos);
    EXPECT_EQ(Body("3.MSG").find(Padded("FIRST")), std::string::npos);
    EXPECT_NE(Body("3.MSG").find(Padded("OTHER") + "A"), std::string::npos);
    EXPECT_NE(Body("4.MSG").find(Padded("SPARE") + "A"), std::string::npos);
    // One read for each node: both lists of a node come from the same read, and the second node
    // does not reuse the first one's.
    EXPECT_EQ(files.Count(testing::FileOp::kRead, "AREAFILE.VX"), 2);
  }
}

// Keeping the area table between nodes may save reads but must not alter a message, so four ways
// of reading the file are compared with each other.
TEST_F(NotifyAreaFileTest, TheMessagesFromAKeptTableAreThoseOfAFreshRead) {
  std::vector<NodeSpec> list = {Node({2, 280, 100, 0}, "AB"), Node({2, 280, 100, 1}, "C"),
                                Node({1, 100, 5, 0}, "ABCD"), Node({2, 281, 7, 0}, ""),
                                Node({2, 281, 8, 0}, "E")};
  list[0].groups_read_only = GroupBits("C");
  list[3].groups_read_only = GroupBits("AD");
  areas.link_slots = 4;
  // The remainders mix the features in different rhythms: the first node is linked to every second
  // area, groups repeat after six areas and AKAs after three, and the excluding options fall on
  // every 11th and 13th.
  for (int i = 0; i < 520; ++i) {
    std::vector<FidoAddress> links;
    for (std::size_t n = 0; n < list.size(); ++n)
      if ((static_cast<std::size_t>(i) + n) % (n + 2) == 0) links.push_back(list[n].address);
    AreaSpec a = Area("AREA" + std::to_string(i), "ABCDEb"[i % 6], links,
                      static_cast<std::uint8_t>(i % 3));
    if (i % 11 == 0) a.options = 0x0010;
    if (i % 13 == 0) a.options2 = 0x04;
    areas.areas.push_back(a);
  }
  struct Case {
    const char* what;
    std::int64_t age;
    bool hide_versions;
    std::uint16_t record_length;  // 65535: above the memory kept, passed over for every list
    int reads;                    // of AREAFILE.VX
  };
  // Five nodes are handled, hence 5 reads where the table cannot be trusted from one node to the
  // next; -1 stands for no exact count.
  const Case cases[] = {{"settled: read once", 10 * kSecond, false, 244, 1},
                        {"just written: read for every node", 0, false, 244, 5},
                        {"no versions: read for every node", 10 * kSecond, true, 244, 5},
                        {"too large to keep", 10 * kSecond, false, 65535, -1}};
  std::vector<std::string> want;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    nodes.nodes = list;
    areas.record_length = c.record_length;
    testing::FaultyFileSystem files(fake().files);
    // Every request for a file version fails, so the program cannot tell whether the file has
    // changed.
    if (c.hide_versions) files.FailMatching(testing::FileOp::kVersion, "*", {dos_error::kInvalidHandle});
    ASSERT_EQ(RunAged(files, c.age, {"*", "U"}), 0);
    if (c.reads >= 0) {
      EXPECT_EQ(files.Count(testing::FileOp::kRead, "AREAFILE.VX"), c.reads);
    } else {
      // Five nodes with two lists each make ten lists, and the file must be read more often than
      // that.
      EXPECT_GT(files.Count(testing::FileOp::kRead, "AREAFILE.VX"), 5 * 2);
    }
    const std::vector<std::string> got = AllMessages();
    ASSERT_EQ(got.size(), 10u);
    // The first case supplies the messages that the later ones must equal.
    if (want.empty()) {
      want = got;
    } else {
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    }
  }
  // The lists are not empty.
  EXPECT_NE(want[0].find(Padded("AREA0")), std::string::npos);
  // AREA1 is in group B, not linked to the first node and not on an 11th or 13th place, so it
  // belongs in that node's unlinked list.
  EXPECT_NE(want[1].find(Padded("AREA1") + "B"), std::string::npos);
}

}  // namespace
}  // namespace vx
