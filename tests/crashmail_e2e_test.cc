// VX-NOT's netmail handed to a real tosser, Debian's crashmail: one crashmail
// at this system scans the netmail directory and packs every message into
// the packet of its node; a second crashmail, at one of the nodes, tosses
// that packet into a JAM message base.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e.h"
#include "testing/area_file_writer.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx::e2e {
namespace {

using vx::testing::AreaSpec;
using vx::testing::NodeSpec;

using Bytes = std::vector<std::uint8_t>;

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && Exists(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

std::string FakeTimeLibrary() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"})
    if (Exists(path)) return path;
  return "";
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// The files under `root`, one a line, for failure messages.
std::string FilesUnder(const std::string& root) {
  std::string out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) out += e.path().string().substr(root.size()) + "\n";
  return out;
}

unsigned Word(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t Long(const std::string& b, std::size_t at) {
  return Word(b, at) | static_cast<std::uint32_t>(Word(b, at + 2)) << 16;
}

/// The text of a zero-ended field of `width` bytes at `at`.
std::string Field(const std::string& b, std::size_t at, std::size_t width) {
  const std::string field = b.substr(at, width);
  return field.substr(0, field.find('\0'));
}

std::string Address(unsigned zone, unsigned net, unsigned node, unsigned point) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node) + "." +
         std::to_string(point);
}

/// Seconds since 1970 of a date text "DD Mmm YY  hh:mm:ss" (years 1980 to
/// 2079), on the calendar; -1 when the text is not of that form.
long long DateTextSeconds(const std::string& text) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  unsigned day = 0, yy = 0, h = 0, m = 0, s = 0;
  char month[4] = {};
  int used = 0;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%2u %3s %2u  %2u:%2u:%2u%n", &day, month, &yy, &h, &m, &s,
                  &used) != 6 ||
      used != 19)
    return -1;
  unsigned month_number = 0;
  for (unsigned i = 0; i < 12; ++i)
    if (std::string(month) == kMonths[i]) month_number = i + 1;
  if (month_number == 0) return -1;
  using namespace std::chrono;
  const int full_year = static_cast<int>(yy) + (yy < 80 ? 2000 : 1900);
  const sys_days date =
      year_month_day{year{full_year}, std::chrono::month{month_number}, std::chrono::day{day}};
  return date.time_since_epoch().count() * 86400LL + h * 3600 + m * 60 + s;
}

/// One stored message as VX-NOT wrote it.
struct StoredMsg {
  std::string name;
  std::string bytes;
  std::string To() const { return Field(bytes, 36, 36); }
  std::string From() const { return Field(bytes, 0, 36); }
  std::string Subject() const { return Field(bytes, 72, 72); }
  std::string Date() const { return Field(bytes, 144, 20); }
  std::string Destination() const {  // zone and point from the header fields
    return Address(Word(bytes, 176), Word(bytes, 174), Word(bytes, 166), Word(bytes, 180));
  }
  /// From byte 190 up to the zero that ends the text.
  std::string Text() const { return bytes.substr(190, bytes.find('\0', 190) - 190); }
};

/// A message packed into a packet.
struct PackedMsg {
  unsigned orig_node, dest_node, orig_net, dest_net;
  std::string date, to, from, subject, text;
};

struct Packet {
  std::string from, to;  ///< addresses of the packet header
  std::vector<PackedMsg> messages;
  bool whole = false;  ///< the closing zero word was found
};

// A type 2+ packet: a 58-byte header, then packed messages (type word 2,
// six words, the 20-byte date, four zero-ended texts), then a zero word.
Packet ParsePacket(const std::string& b) {
  Packet p;
  if (b.size() < 60) return p;
  p.from = Address(Word(b, 46), Word(b, 20), Word(b, 0), Word(b, 50));
  p.to = Address(Word(b, 48), Word(b, 22), Word(b, 2), Word(b, 52));
  std::size_t at = 58;
  while (at + 2 <= b.size()) {
    const unsigned type = Word(b, at);
    if (type == 0) {
      p.whole = at + 2 == b.size();
      break;
    }
    if (type != 2 || at + 34 > b.size()) break;
    PackedMsg m;
    m.orig_node = Word(b, at + 2);
    m.dest_node = Word(b, at + 4);
    m.orig_net = Word(b, at + 6);
    m.dest_net = Word(b, at + 8);
    m.date = Field(b, at + 14, 20);
    at += 34;
    std::string* texts[] = {&m.to, &m.from, &m.subject, &m.text};
    for (std::string* t : texts) {
      const std::size_t end = b.find('\0', at);
      if (end == std::string::npos) return p;
      *t = b.substr(at, end - at);
      at = end + 1;
    }
    p.messages.push_back(m);
  }
  return p;
}

/// One message of a JAM message base: its header fields and text.
struct JamMsg {
  std::uint32_t date_written = 0;
  std::map<unsigned, std::string> subfields;  ///< first of each kind
  std::string text;
  std::string Sub(unsigned id) const {
    const auto it = subfields.find(id);
    return it == subfields.end() ? std::string() : it->second;
  }
};

std::vector<JamMsg> ReadJam(const std::string& base) {
  const std::string hdr = AsText(ReadFile(base + ".jhr"));
  const std::string txt = AsText(ReadFile(base + ".jdt"));
  std::vector<JamMsg> out;
  std::size_t at = 1024;  // the base header
  while (at + 76 <= hdr.size() && hdr.compare(at, 4, std::string("JAM\0", 4)) == 0) {
    JamMsg m;
    const std::uint32_t sub_length = Long(hdr, at + 8);
    m.date_written = Long(hdr, at + 36);
    const std::uint32_t text_offset = Long(hdr, at + 60), text_length = Long(hdr, at + 64);
    m.text = txt.substr(text_offset, text_length);
    std::size_t sub = at + 76;
    const std::size_t end = sub + sub_length;
    while (sub + 8 <= end && end <= hdr.size()) {
      const unsigned id = Word(hdr, sub);
      const std::uint32_t length = Long(hdr, sub + 4);
      m.subfields.emplace(id, hdr.substr(sub + 8, length));
      sub += 8 + length;
    }
    out.push_back(m);
    at = end;
  }
  return out;
}

// JAM subfield kinds.
constexpr unsigned kOrigAddress = 0, kDestAddress = 1, kSenderName = 2, kReceiverName = 3,
                   kMsgId = 4, kSubject = 6, kPid = 7;

/// The message text as a JAM base keeps it: without kludge lines, lines
/// ending in CR alone, trailing CRs left off.
std::string JamFormOfText(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.empty() || line[0] != '\x01') out += line + "\r";
    start = end + 2;
  }
  while (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

std::string WithoutTrailingCr(std::string s) {
  while (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

struct Peer {
  FidoAddress address;
  std::string sysop;
  std::uint16_t area_mgr_status;  ///< Crash and Hold choose the packet's flavour
  std::string packet;             ///< where crashmail puts its packet
  std::string packet_to;          ///< a point's mail goes to its node
  std::string packet_from;        ///< the AKA that crashmail sends it from
};

// A name longer than the field: the node file keeps 36 characters, the
// message 35 and a zero.
const std::string kLongName = "Wilhelmina Cornelia van der Westhuizen-Smit";

const Peer kPeers[] = {
    {{2, 280, 100, 0}, "Jan Node", 0x0000, "outb/01180064.out", "2:280/100.0", "2:280/1.0"},
    {{2, 280, 100, 5}, "Pia Point", 0x0002, "outb/01180064.cut", "2:280/100.0", "2:280/1.0"},
    {{2, 281, 7, 0}, "Hal Hold", 0x0200, "outb/01190007.hut", "2:281/7.0", "2:280/1.0"},
    {{21, 1, 5, 0}, kLongName, 0x0000, "outb.015/00010005.out", "21:1/5.0", "21:1/1.0"},
};

class CrashmailE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crashmail = FindOnPath("crashmail");
    if (crashmail.empty()) GTEST_SKIP() << "crashmail is not installed";

    vx::testing::SetupVx setup;
    setup.sysop_name = "Joe Sysop";
    setup.netmail_dir = "C:\\NET\\";
    setup.semaphore_dir = "C:\\";
    setup.akas = {{2, 280, 1, 0}, {21, 1, 1, 0}};
    setup.aka_rules = {{21, 0, 1}};  // zone 21 mail goes out from 21:1/1
    setup.group_descriptions[0] = "Backbone";
    setup.group_descriptions[1] = "Twenty-one characters";  // fills its field
    WriteFile(dir / "SETUP.VX", setup.Bytes());

    vx::testing::NodeFile nodes;
    for (const Peer& peer : kPeers) {
      NodeSpec node;
      node.address = peer.address;
      node.sysop_name = peer.sysop;
      node.groups_read_write = vx::testing::GroupBits("AB");
      node.area_mgr_status = peer.area_mgr_status;
      nodes.nodes.push_back(node);
    }
    WriteFile(dir / "NODEFILE.VX", nodes.Bytes());
    WriteFile(dir / "NODEFILE.VXX", nodes.IndexBytes());

    vx::testing::AreaFile areas;
    areas.link_slots = 4;
    AreaSpec linked, open;
    linked.tag = "LINKED_ECHO";
    for (const Peer& peer : kPeers) linked.links.push_back(peer.address);
    open.tag = "OPEN_ECHO";
    open.group = 'B';
    areas.areas = {linked, open};
    WriteFile(dir / "AREAFILE.VX", areas.Bytes());
    WriteFile(dir / "AREAFILE.VXX", areas.IndexBytes());

    // crashmail keeps the first message of a directory for itself and
    // never sends it, so one is there before VX-NOT writes its own.
    WriteFile(dir / "c/net/1.msg", Bytes(191, 0));
    for (const char* sub : {"out/inb", "out/outb", "out/tmp", "out/pkt", "out/bad", "in/inb",
                            "in/outb", "in/tmp", "in/pkt", "in/jam"})
      MakeDirs(dir / sub);
  }

  /// A crashmail configuration in `side` ("out" or "in") with the netmail
  /// area given, and crashmail run on it.
  RunResult RunCrashmail(const std::string& side, const std::string& sysop,
                         const std::string& akas_and_areas, const std::vector<std::string>& args) {
    const std::string base = dir / side;
    std::string prefs = "SYSOP \"" + sysop + "\"\n" + "LOGFILE \"" + base + "/log\"\n" +
                        "LOGLEVEL 3\n" + "DUPEFILE \"" + base + "/dupes\" 200\n" +
                        "DEFAULTZONE 2\n" + "INBOUND \"" + base + "/inb\"\n" + "OUTBOUND \"" +
                        base + "/outb\"\n" + "TEMPDIR \"" + base + "/tmp\"\n" +
                        "CREATEPKTDIR \"" + base + "/tmp\"\n" + "PACKETDIR \"" + base +
                        "/pkt\"\n" + "STATSFILE \"" + base + "/stats\"\n" + akas_and_areas;
    WriteFile(base + "/crashmail.prefs", prefs);
    std::vector<std::string> all = {"SETTINGS", base + "/crashmail.prefs"};
    all.insert(all.end(), args.begin(), args.end());
    return vx::e2e::Run(crashmail, all, base, {{"TZ", "UTC"}});
  }

  std::string crashmail;
  ScratchDir dir;
};

TEST_F(CrashmailE2eTest, EveryMessageGoesOutWholeAndImportsWithItsDate) {
  // The clock frozen, so that the dates are known; without libfaketime the
  // dates are still checked against each message's own date text.
  const std::string faketime = FakeTimeLibrary();
  std::map<std::string, std::string> env = {{"DOSDRIVE_C", dir / "c"}, {"TZ", "UTC"},
                                            {"DOSCASE", "lower"}};
  if (!faketime.empty()) {
    env["LD_PRELOAD"] = faketime;
    env["FAKETIME"] = "1995-03-05 09:07:03";
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  }
  const RunResult notify = vx::e2e::Run(VX_NOT_EXE, {"*", "U"}, dir.path(), env);
  ASSERT_EQ(notify.exit_code, 0) << notify.out << notify.err;

  // crashmail sends only *.msg files named in lower case: this needs
  // DOSCASE=lower to name the new files so.
  const std::vector<std::string> names = ListVisible(dir / "c/net");
  ASSERT_EQ(names, (std::vector<std::string>{"1.msg", "2.msg", "3.msg", "4.msg", "5.msg", "6.msg",
                                             "7.msg", "8.msg", "9.msg"}));
  std::vector<StoredMsg> stored;
  for (const std::string& name : names)
    if (name != "1.msg") stored.push_back({name, AsText(ReadFile(dir / ("c/net/" + name)))});
  for (const StoredMsg& m : stored) {
    SCOPED_TRACE(m.name);
    ASSERT_GT(m.bytes.size(), 193u);
    EXPECT_EQ(m.bytes.substr(m.bytes.size() - 3), std::string("\r\n\0", 3));
    if (!faketime.empty()) {
      EXPECT_EQ(m.Date(), "05 Mar 95  09:07:03");
    }
    EXPECT_GE(DateTextSeconds(m.Date()), 0) << m.Date();
  }

  const RunResult scan = RunCrashmail(
      "out", "Joe Sysop",
      "AKA 2:280/1.0\nDOMAIN \"FidoNet\"\nAKA 21:1/1.0\nDOMAIN \"FidoNet\"\n"
      "ROUTE \"21:*/*.*\" \"*:*/*.*\" 21:1/1.0\nROUTE \"*:*/*.*\" \"*:*/*.*\" 2:280/1.0\n"
      "NETMAIL \"NETMAIL\" 2:280/1.0 MSG \"" + dir / "c/net" + "\"\n"
      "AREA \"BAD\" 2:280/1.0 MSG \"" + dir / "out/bad" + "\"\n",
      {"SCAN"});
  ASSERT_EQ(scan.exit_code, 0) << scan.out << scan.err;
  const std::string log = AsText(ReadFile(dir / "out/log"));
  EXPECT_NE(log.find(std::to_string(stored.size()) + " messages exported"), std::string::npos)
      << log;

  // Every message once, in the packet of its node, with header and text
  // as VX-NOT wrote them; crashmail adds only its Via line.
  std::map<std::string, int> seen;  // message name -> times found
  for (const Peer& peer : kPeers) {
    SCOPED_TRACE(peer.packet);
    ASSERT_TRUE(Exists(dir / ("out/" + peer.packet))) << FilesUnder(dir / "out") << log;
    const Packet packet = ParsePacket(AsText(ReadFile(dir / ("out/" + peer.packet))));
    const std::string to = Address(static_cast<std::uint16_t>(peer.address.zone),
                                   static_cast<std::uint16_t>(peer.address.net),
                                   static_cast<std::uint16_t>(peer.address.node),
                                   static_cast<std::uint16_t>(peer.address.point));
    const std::string via_aka = peer.packet_from.substr(0, peer.packet_from.rfind('.'));
    EXPECT_TRUE(packet.whole);
    EXPECT_EQ(packet.from, peer.packet_from);
    EXPECT_EQ(packet.to, peer.packet_to);
    ASSERT_EQ(packet.messages.size(), 2u);
    const char* subjects[] = {"Vexlo Notify list", "Unlinked echomail areas"};
    for (std::size_t i = 0; i < 2; ++i) {
      const PackedMsg& packed = packet.messages[i];
      EXPECT_EQ(packed.subject, subjects[i]);
      EXPECT_EQ(packed.to, peer.sysop.substr(0, 35));
      EXPECT_EQ(packed.from, "Joe Sysop");
      EXPECT_EQ(packed.dest_net, static_cast<unsigned>(peer.address.net));
      EXPECT_EQ(packed.dest_node, static_cast<unsigned>(peer.address.node));
      const StoredMsg* source = nullptr;
      for (const StoredMsg& m : stored)
        if (m.Destination() == to && m.Subject() == packed.subject) source = &m;
      ASSERT_NE(source, nullptr) << packed.subject;
      ++seen[source->name];
      EXPECT_EQ(packed.to, source->To());
      EXPECT_EQ(packed.date, source->Date());
      EXPECT_EQ(packed.orig_net, Word(source->bytes, 172));
      EXPECT_EQ(packed.orig_node, Word(source->bytes, 168));
      const std::string text = source->Text();
      ASSERT_GE(packed.text.size(), text.size());
      EXPECT_EQ(packed.text.substr(0, text.size()), text);
      // One line of crashmail's own after the text: CR, ^AVia, its AKA.
      const std::string via = "\r\x01Via " + via_aka + " ";
      const std::string added = packed.text.substr(text.size());
      EXPECT_TRUE(added.starts_with(via) && added.find('\r', 1) == added.size() - 1) << added;
    }
  }
  for (const StoredMsg& m : stored) EXPECT_EQ(seen[m.name], 1) << m.name;

  // The node 2:280/100 tosses its packet into a JAM base; the date there is
  // crashmail's reading of the date text.
  WriteFile(dir / "in/inb/0000abcd.pkt", ReadFile(dir / ("out/" + kPeers[0].packet)));
  const RunResult toss = RunCrashmail(
      "in", "Jan Node",
      "AKA 2:280/100.0\nDOMAIN \"FidoNet\"\n"
      "NETMAIL \"NETMAIL\" 2:280/100.0 JAM \"" + dir / "in/jam/netmail" + "\"\n"
      "AREA \"BAD\" 2:280/100.0 JAM \"" + dir / "in/jam/bad" + "\"\n",
      {"TOSS", "NOSECURITY"});
  ASSERT_EQ(toss.exit_code, 0) << toss.out << toss.err;
  ASSERT_TRUE(Exists(dir / "in/jam/netmail.jhr")) << toss.out;
  const std::vector<JamMsg> jam = ReadJam(dir / "in/jam/netmail");
  ASSERT_EQ(jam.size(), 2u) << toss.out;
  for (const JamMsg& m : jam) {
    const std::string subject = m.Sub(kSubject);
    SCOPED_TRACE(subject);
    const StoredMsg* source = nullptr;
    for (const StoredMsg& s : stored)
      if (s.Destination() == "2:280/100.0" && s.Subject() == subject) source = &s;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(static_cast<long long>(m.date_written), DateTextSeconds(source->Date()));
    if (!faketime.empty()) {
      EXPECT_EQ(m.date_written, 794394423u);  // 1995-03-05 09:07:03
    }
    EXPECT_EQ(m.Sub(kSenderName), "Joe Sysop");
    EXPECT_EQ(m.Sub(kReceiverName), "Jan Node");
    EXPECT_EQ(m.Sub(kOrigAddress), "2:280/1");
    EXPECT_EQ(m.Sub(kDestAddress), "2:280/100");
    EXPECT_EQ(m.Sub(kPid), "VX-NOT");
    const std::string text = source->Text();
    const std::size_t msgid = text.find("\x01MSGID: ");
    ASSERT_NE(msgid, std::string::npos);
    EXPECT_EQ(m.Sub(kMsgId), text.substr(msgid + 8, text.find('\r', msgid) - msgid - 8));
    EXPECT_EQ(WithoutTrailingCr(m.text), JamFormOfText(text));
  }
}

}  // namespace
}  // namespace vx::e2e
