// Writes the configuration of a large FidoNet hub into a folder, for the
// benchmark: thousands of areas in 26 groups, each with its link slots
// filled from the nodes, the BBS's and the mailers' files, the control and
// descriptions files, optionally a netmail folder that already holds
// messages, and an environment file for the runner.
//
// Everything is derived from the sizes given on the command line, so two
// runs with the same arguments write the same bytes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "formats/stored_msg.h"
#include "testing/area_file_writer.h"
#include "testing/config_ra_writer.h"
#include "testing/descriptions_writer.h"
#include "testing/mailer_setup_writer.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vx::testing;

namespace {

// The nodes default never reaches the output, because main stops when --nodes is missing. The
// other defaults stand for any option left out.
struct HubSize {
  int nodes = 2000;
  int areas = 6500;
  int slots = 20;
  int prefill = 0;
  bool last_taken = false;  ///< 65535.MSG is there too
};

// One group per letter A to Z. A group number also serves as a bit position in the 32-bit masks
// that Bits builds, so the count cannot grow past 32 without widening those.
constexpr int kGroups = 26;
constexpr int kHudsonBoards = 200;

// Making the parent folders here lets main write files in any order; folders that exist already
// are left alone.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Goes through the byte form, which opens the file in binary mode, so the \r\n of the control file
// and the bare \n of the environment file both arrive as written on every platform.
void Write(const fs::path& path, std::string_view text) {
  Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Takes 0 to 25 only: 0 gives A and 25 gives Z.
char GroupLetter(int g) { return static_cast<char>('A' + g); }

// The system's own addresses; an area's AKA index points into this list.
const std::vector<FidoAddress> kAkas = {
    {2, 280, 1, 0}, {2, 280, 0, 0}, {1, 100, 1, 0},  {3, 600, 1, 0},
    {21, 1, 100, 0}, {2, 2800, 1, 0}, {4, 900, 1, 0}, {2, 280, 1, 1},
};

// --- SETUP.VX ---------------------------------------------------------------

SetupVx Setup() {
  SetupVx s;
  s.sysop_name = "Hub Sysop";
  s.netmail_dir = "C:\\NETMAIL\\";
  s.semaphore_dir = "C:\\SEM\\";
  s.major = 1;
  s.minor = 10;
  s.mailer = 1;
  s.akas = kAkas;
  // The last number of each rule is an index into kAkas, so reordering that list means changing
  // these too: {21, 0, 4} leads to 21:1/100 and {2, 2800, 5} to 2:2800/1.
  s.aka_rules = {{1, 0, 2}, {3, 0, 3}, {21, 0, 4}, {4, 0, 6}, {2, 2800, 5}};
  // Sixteen origin lines: four slots of the mailers' tables stay free for
  // the areas that bring their own.
  for (int n = 0; n < 16; ++n)
    s.origin_lines[static_cast<std::size_t>(n)] =
        "The Hub, line " + std::to_string(n + 1) + " of the backbone (2:280/1)";
  // Six methods, matching the i % 6 that Nodes uses for the compression of a node. Adding one here
  // leaves it without users until that divisor grows as well.
  const std::array<std::pair<const char*, const char*>, 6> methods = {{
      {"ARC", "arc a"}, {"ZIP", "zip -j"}, {"ARJ", "arj a -e"},
      {"LZH", "lha a"}, {"PAK", "pak a"}, {"RAR", "rar a -ep"},
  }};
  for (std::size_t k = 0; k < methods.size(); ++k) {
    s.compression_names[k] = methods[k].first;
    s.compression_texts[k] = methods[k].second;
  }
  for (int g = 0; g < kGroups; ++g)
    s.group_descriptions[static_cast<std::size_t>(g)] =
        std::string("Backbone group ") + GroupLetter(g);
  return s;
}

// --- NODEFILE.VX ------------------------------------------------------------

// Read/write and read-only groups of node i: five different letters.
std::array<int, 5> NodeGroups(int i) {
  // 11 and 26 share no factor, so 26 nodes in a row start at 26 different letters, and i / kGroups
  // shifts each following block by one. Node 27 gets (297 + 1) % 26 = 12, and with the offsets the
  // groups 12, 17, 23, 3 and 7.
  const int base = (i * 11 + i / kGroups) % kGroups;
  // The offsets differ and stay below 26, which is what keeps the five letters different after the
  // wrap. Nodes takes the first three as read/write and the last two as read-only.
  constexpr std::array<int, 5> offsets = {0, 5, 11, 17, 21};
  std::array<int, 5> groups{};
  for (std::size_t k = 0; k < groups.size(); ++k) groups[k] = (base + offsets[k]) % kGroups;
  return groups;
}

// Covers the positions from `from` up to but not including `to`. Node 0 has the groups 0, 5, 11,
// 17 and 21, so its read/write mask is 0x821 and its read-only mask 0x220000.
std::uint32_t Bits(const std::array<int, 5>& groups, std::size_t from, std::size_t to) {
  std::uint32_t bits = 0;
  for (std::size_t k = from; k < to; ++k) bits |= std::uint32_t{1} << groups[k];
  return bits;
}

// The quotient and remainder of host by 50 together give host back, and a point differs from its
// host by the point number, so no two nodes get the same address.
FidoAddress NodeAddress(int i) {
  // Mostly zone 2, a tenth zone 1, the rest spread over the other zones.
  const int bucket = i % 20;
  std::int16_t zone = 2, net_base = 200;
  if (bucket == 3 || bucket == 13) {
    zone = 1;
    net_base = 100;
  } else if (bucket == 7) {
    zone = 3;
    net_base = 600;
  } else if (bucket == 17) {
    zone = 21;
    net_base = 1;
  }
  // A point borrows the net and node number of the node before it: node 14 is 2:200/15 and node 15
  // becomes 2:200/15.1.
  const int host = (i % 8 == 7) ? i - 1 : i;  // every eighth node is a point
  FidoAddress a;
  a.zone = zone;
  // With at most 5461 nodes host / 50 stays at 109 or below, so the highest net is 709 and the
  // narrowing loses nothing.
  a.net = static_cast<std::int16_t>(net_base + host / 50);
  a.node = static_cast<std::int16_t>(1 + host % 50);
  a.point = static_cast<std::int16_t>(i % 8 == 7 ? 1 : 0);
  return a;
}

NodeFile Nodes(const HubSize& size) {
  NodeFile f;
  f.nodes.reserve(static_cast<std::size_t>(size.nodes));
  for (int i = 0; i < size.nodes; ++i) {
    const auto groups = NodeGroups(i);
    NodeSpec n;
    n.address = NodeAddress(i);
    n.sysop_name = "Sysop of node " + std::to_string(i + 1);
    // Every third node, starting with node 0, is left without a password, so both cases occur.
    if (i % 3 != 0) n.password = "PW" + std::to_string(i);
    n.groups_read_write = Bits(groups, 0, 3);
    n.groups_read_only = Bits(groups, 3, 5);
    // Each bit follows its own divisor, so the nodes show many mixtures. Node 17 meets 17 % 15 ==
    // 2 and 17 % 7 == 3 and gets 0x0002 | 0x0080 | 0x0108 = 0x018A.
    n.options = static_cast<std::uint16_t>((i % 4 == 0 ? 0x0003 : 0x0002) |
                                           (i % 10 == 9 ? 0x0010 : 0) |
                                           (i % 6 == 1 ? 0x0040 : 0) |
                                           (i % 15 == 2 ? 0x0080 : 0) |
                                           (i % 7 == 3 ? 0x0108 : 0));
    n.compression = static_cast<std::uint8_t>(i % 6);
    // The first test wins where both hold, so the two bits never meet: node 49 fits 49 % 9 == 4
    // and 49 % 11 == 5 and gets 0x0002. The area manager status below works the same way.
    n.archive_status = (i % 9 == 4) ? 0x0002 : (i % 11 == 5 ? 0x0200 : 0);
    // Routes through node 1 of the same zone and net: node 2, which is 2:200/3, goes via 2:200/1.
    if (i % 5 == 2) n.route_via = {n.address.zone, n.address.net, 1, 0};
    n.area_mgr_status = (i % 13 == 6) ? 0x0200 : (i % 17 == 8 ? 0x0002 : 0);
    n.extension_mode = static_cast<std::uint8_t>(i % 3);
    // Runs from 7 to 30 days.
    n.days_to_keep = static_cast<std::uint16_t>(7 + i % 24);
    f.nodes.push_back(std::move(n));
  }
  return f;
}

// --- AREAFILE.VX ------------------------------------------------------------

constexpr std::array<const char*, 16> kTopics = {
    "FIDO", "NET", "R28", "ZONE2", "SYSOP", "CHAT", "COMP", "LINUX",
    "DOS", "HAM", "GAMES", "MUSIC", "FILES", "NEWS", "BBS", "SCIENCE",
};

// The letter and number make each tag unique, whatever the topic and endings. Group 0, k 153 meets
// both endings and gives HAM.A153_DISCUSSION.AND.A.RATHER.LONG.AREA.TAG. Areas, ControlFile and
// Descriptions all call this, which is what keeps their tags the same.
std::string AreaTag(int group, int k) {
  std::string tag = std::string(kTopics[static_cast<std::size_t>(k % 16)]) + "." +
                    GroupLetter(group) + std::to_string(k);
  if (k % 9 == 0) tag += "_DISCUSSION";
  if (k % 37 == 5) tag += ".AND.A.RATHER.LONG.AREA.TAG";
  return tag;
}

// `nodes` must come from Nodes with the same size, since it is indexed by node number up to
// size.nodes.
AreaFile Areas(const HubSize& size, const NodeFile& nodes) {
  // Which nodes may use which group: the links of an area come from them.
  std::array<std::vector<FidoAddress>, kGroups> users;
  // NodeGroups is worked out again here rather than read back from the masks. It gives the same
  // letters, so an area is linked only to nodes that have its group, for reading and writing or
  // for reading alone.
  for (int i = 0; i < size.nodes; ++i)
    for (int g : NodeGroups(i)) users[static_cast<std::size_t>(g)].push_back(nodes.nodes[i].address);

  AreaFile f;
  f.link_slots = static_cast<std::uint16_t>(size.slots);
  f.areas.reserve(static_cast<std::size_t>(size.areas));
  int boards = 0;
  for (int j = 0; j < size.areas; ++j) {
    // Areas are dealt round the groups like cards, so any number of areas spreads evenly: area 27
    // is number 1 of group B, and area 6499 is number 249 of group Z.
    const int g = j % kGroups;
    const int k = j / kGroups;
    AreaSpec a;
    a.tag = AreaTag(g, k);
    a.group = GroupLetter(g);
    a.description = (k % 4 == 0 ? "FIDO " : "") + std::string("Discussion of ") +
                    kTopics[static_cast<std::size_t>(k % 16)] + " number " + std::to_string(k) +
                    " in group " + a.group;
    // Some areas have no description at all, starting with number 11 of each group.
    if (k % 23 == 11) a.description.clear();
    // Storage: every seventh area takes one of the 200 Hudson boards while
    // they last; of the rest one in three is a directory of message files,
    // a few are pass-through, the others JAM bases.
    const std::string dir = std::string(1, a.group) + std::to_string(k);
    // The order of the tests matters: area 21 divides by 3 as well but takes board 4. The 200th
    // board goes to area 1393; from area 1400 on, multiples of seven fall through to the other
    // kinds.
    if (j % 7 == 0 && boards < kHudsonBoards) {
      a.storage_kind = 1;
      a.board = static_cast<std::uint16_t>(++boards);
    } else if (j % 3 == 0) {
      // This path is a directory and ends in a backslash, while the JAM path below ends in the
      // base's file name.
      a.storage_kind = 2;
      a.path = "C:\\MSG\\" + dir + "\\";
    } else if (j % 47 == 1) {
      a.storage_kind = 0;
    } else {
      a.storage_kind = 3;
      a.path = "C:\\JAM\\" + std::string(1, a.group) + "\\" + dir;
    }
    // Gives 1 to 5 for one area in 31 and 0 for the others: area 4 gets 5 and area 35 gets 1.
    a.area_kind = static_cast<std::uint8_t>(j % 31 == 4 ? 1 + j % 5 : 0);
    a.options = static_cast<std::uint16_t>((j % 97 == 0 ? 0x0004 : 0) | (j % 89 == 3 ? 0x0010 : 0) |
                                           (j % 101 == 7 ? 0x1000 : 0));
    a.options2 = static_cast<std::uint8_t>(j % 83 == 9 ? 0x04 : 0);
    if (j % 700 == 350) {
      a.origin_number = 0;
      a.origin = "Own origin of " + a.tag;
      // The minimum makes this a cut only. A plain resize to 60 would pad a shorter text with zero
      // bytes.
      a.origin.resize(std::min<std::size_t>(a.origin.size(), 60));
    } else {
      a.origin_number = static_cast<std::uint8_t>(1 + j % 16);
    }
    a.aka = static_cast<std::uint8_t>(g % static_cast<int>(kAkas.size()));
    // The limits overlap on purpose of the divisors: an area whose number divides by 35 has all
    // three, others have one kind or none.
    a.count_limit = static_cast<std::uint16_t>(j % 5 == 0 ? 500 : 0);
    a.age_limit = static_cast<std::uint8_t>(j % 7 == 0 ? 30 : 0);
    a.received_age_limit = static_cast<std::uint8_t>(j % 7 == 0 ? 14 : 0);
    const auto& pool = users[static_cast<std::size_t>(g)];
    // Bounding by the pool keeps a node from being linked twice to one area. It also covers an
    // empty pool, as with --nodes 1, where most groups have no user: the loop then never runs and
    // nothing is divided by zero.
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(size.slots), pool.size());
    // Each area starts seven places further into the pool and wraps round. With a pool of 10 and 4
    // slots, area number 1 takes the entries 7, 8, 9 and 0.
    for (std::size_t s = 0; s < wanted; ++s)
      a.links.push_back(pool[(static_cast<std::size_t>(k) * 7 + s) % pool.size()]);
    f.areas.push_back(std::move(a));
  }
  return f;
}

// --- VX2RA.CTL --------------------------------------------------------------

std::string ControlFile() {
  std::string t = "; VX2RA.CTL of the hub\r\n"
                  ";     group sysop read write ragroup alt1 alt2 alt3 yes jamstart linked\r\n";
  // The starts come out as 4001, 4301, 4601, 4901 and 5201 for the groups C, H, M, R and W. A
  // group holds at most 250 areas, so steps of 300 keep the ranges apart.
  int jam_start = 4001;
  for (int g = 0; g < kGroups; ++g) {
    // Five groups keep their JAM areas together above board 4000; the
    // others take the next free records from 201 on.
    int start = 0;
    if (g % 5 == 2) {
      start = jam_start;
      jam_start += 300;
    }
    // The values follow the column names in the heading comment. Group C gives GROUP C 100 30 20 3
    // 0 0 0 NO 4001 0.
    t += std::string("GROUP ") + GroupLetter(g) + " 100 " + std::to_string(10 + g % 3 * 10) + " " +
         std::to_string(20 + g % 2 * 10) + " " + std::to_string(g + 1) + " " +
         std::to_string(g % 4 == 1 ? 30 : 0) + " 0 0 " + (g % 6 == 0 ? "YES" : "NO") + " " +
         std::to_string(start) + " " + (g == 25 ? "5" : "0") + "\r\n";
  }
  t += "GROUP -     100   10   10    99      0    0    0    NO  0        0\r\n";
  t += "FLAGS B X------- -------- -------- -------- X------- -------- -------- --------\r\n";
  t += "FLAGS K -X------ -------- -------- -------- XX------ -------- -------- --------\r\n";
  t += "SYSOPFLAGS X------- -------- -------- --------\r\n";
  t += "STRIPFIRST FIDO\r\n";
  // Area number k of group k is area 27 * k of the hub, so the last line names area 243; a hub of
  // fewer than 244 areas lacks some of these tags.
  for (int k = 0; k < 10; ++k)
    t += "AREATAG " + AreaTag(k % kGroups, k) + " 50 0 0 0 NO PICK XX-X-X-- 20 30\r\n";
  t += "{ the BBS lives on drive C }\r\n"
       "SYSTEMPATH C:\\RA\r\n";
  return t;
}

// --- VX2RA.DES and VX2IM.DES ------------------------------------------------

std::vector<std::uint8_t> Descriptions(const HubSize& size, int lines, int step, const char* what) {
  DescriptionsFile des;
  des.Line(std::string("; ") + what + " descriptions of the hub's areas");
  int written = 0;
  // Stops at whichever comes first, the areas or the wanted lines. In a full hub the BBS file
  // describes areas 0, 2 and so on to 5998, the mailer file areas 0 to 4499.
  for (int j = 0; j < size.areas && written < lines; j += step, ++written) {
    const int g = j % kGroups, k = j / kGroups;
    std::string tag = AreaTag(g, k);
    // Lower-cases some tags, so that a reader has to match them without regard to case. Area 3
    // becomes fido.d0_discussion. A step of 2 visits even numbers only, so just the mailer file
    // has such tags.
    if (j % 10 == 3)
      std::transform(tag.begin(), tag.end(), tag.begin(),
                     [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    des.Entry(tag, std::string(what) + " title of " + kTopics[static_cast<std::size_t>(k % 16)] +
                       " " + std::to_string(k) + " (" + GroupLetter(g) + ")");
    if (written % 250 == 0) des.Line("; --- next block");
  }
  return des.Bytes();
}

// --- SETUP.FD and FD.SYS -----------------------------------------------------

// The mailer as the sysop left it: its own main address and one more in the
// address table, the other entries free for the converter to fill.
MailerSetup Mailer(MailerSetup::Kind kind, std::string system_path) {
  MailerSetup m;
  m.kind = kind;
  m.system_path = std::move(system_path);
  m.netmail_path = "C:\\NETMAIL\\";
  m.message_base_path = "C:\\RA\\MSGBASE\\";
  m.origin_lines[0] = "The Hub, as the mailer knows it (2:280/1)";
  m.addresses = {kAkas[0], kAkas[2]};
  // Fills every other entry, Entry 1, Entry 3 and so on, leaving gaps between the used ones.
  if (kind == MailerSetup::Kind::kFdSys)
    for (std::size_t n = 0; n < m.ten_entries.size(); n += 2)
      m.ten_entries[n] = "Entry " + std::to_string(n + 1);
  return m;
}

// --- stored messages already in the netmail folder --------------------------

std::vector<std::uint8_t> OldMessage(int n) {
  namespace sm = stored_msg;
  // The header is zeroed first, so fields not set below read as zero.
  std::vector<std::uint8_t> bytes(sm::kSize, 0);
  RecordWriter w(bytes);
  w.SetText(sm::kFromName, "Some Sysop");
  w.SetText(sm::kToName, "Hub Sysop");
  w.SetText(sm::kSubject, "Message " + std::to_string(n) + " waiting for the tosser");
  // A fixed date, since the clock would make two runs differ.
  w.SetText(sm::kDateTime, "05 Mar 95  09:07:03");
  w.Set(sm::kDestNode, std::uint16_t{1});
  w.Set(sm::kDestNet, std::uint16_t{280});
  w.Set(sm::kDestZone, std::uint16_t{2});
  w.Set(sm::kOrigNode, static_cast<std::uint16_t>(1 + n % 50));
  w.Set(sm::kOrigNet, static_cast<std::uint16_t>(200 + n % 40));
  w.Set(sm::kOrigZone, std::uint16_t{2});
  w.Set(sm::kAttribute, static_cast<std::uint16_t>(sm::kPrivate));
  // Repeats the origin address of the header, so both must change together: message 65535 comes
  // from 2:215/36 in either place. The serial stays eight digits long, as 1000 + n % 9000 always
  // has four.
  std::string text = "\x01MSGID: 2:" + std::to_string(200 + n % 40) + "/" +
                     std::to_string(1 + n % 50) + " 2f0c" + std::to_string(1000 + n % 9000) +
                     "\r\n\x01INTL 2:280/1 2:" + std::to_string(200 + n % 40) + "/" +
                     std::to_string(1 + n % 50) + "\r\nHello,\r\n\r\nthis is message " +
                     std::to_string(n) + ".\r\n\r\n--- \r\n";
  // Comes after the last use of w, because growing the vector may move the bytes that w writes to.
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// --- command line -----------------------------------------------------------

int Number(std::string_view name, const char* text, int low, int high) {
  int value = 0;
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size() || value < low || value > high)
    throw std::runtime_error(std::string(name) + " wants a number from " + std::to_string(low) +
                             " to " + std::to_string(high) + ", not '" + text + "'");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: vx-hub OUT --nodes N [--areas 6500] [--slots 20] [--prefill-msgs M] [--last-msg 1]\n";
  // A first argument starting with a dash means OUT was left out, and would otherwise become a
  // folder of that name.
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << usage;
    return 2;
  }
  const fs::path out = argv[1];
  HubSize size;
  try {
    bool have_nodes = false;
    for (int i = 2; i < argc; ++i) {
      const std::string_view arg = argv[i];
      // Every option takes a value, so this test must come before the ++i that fetches it.
      if (i + 1 >= argc) throw std::runtime_error(std::string(arg) + " needs a value");
      const char* value = argv[++i];
      if (arg == "--nodes") {
        size.nodes = Number(arg, value, 1, 5461);
        have_nodes = true;
      } else if (arg == "--areas") {
        size.areas = Number(arg, value, 0, 6500);
      } else if (arg == "--slots") {
        size.slots = Number(arg, value, 0, 500);
      } else if (arg == "--prefill-msgs") {
        // The limit stays below 65535, so the numbered messages never reach the file that
        // --last-msg adds.
        size.prefill = Number(arg, value, 0, 65000);
      } else if (arg == "--last-msg") {
        size.last_taken = Number(arg, value, 0, 1) == 1;
      } else {
        throw std::runtime_error("unknown option " + std::string(arg));
      }
    }
    if (!have_nodes) throw std::runtime_error("--nodes is missing");

    const fs::path c = out / "c";
    Write(c / "VX" / "SETUP.VX", Setup().Bytes());
    const NodeFile nodes = Nodes(size);
    Write(c / "VX" / "NODEFILE.VX", nodes.Bytes());
    Write(c / "VX" / "NODEFILE.VXX", nodes.IndexBytes());
    const AreaFile areas = Areas(size, nodes);
    Write(c / "VX" / "AREAFILE.VX", areas.Bytes());
    Write(c / "VX" / "AREAFILE.VXX", areas.IndexBytes());

    ConfigRa ra;
    ra.addresses = kAkas;
    Write(c / "RA" / "CONFIG.RA", ra.Bytes());
    Write(c / "FD" / "SETUP.FD", Mailer(MailerSetup::Kind::kSetupFd, "C:\\FD\\").Bytes());
    Write(c / "IM" / "FD.SYS", Mailer(MailerSetup::Kind::kFdSys, "C:\\IM\\").Bytes());
    Write(out / "bin" / "VX2RA.CTL", ControlFile());
    Write(out / "bin" / "VX2RA.DES", Descriptions(size, 3000, 2, "BBS"));
    Write(out / "bin" / "VX2IM.DES", Descriptions(size, 4500, 1, "Mailer"));

    // Made explicitly because Write creates a folder only along with a file, and these may hold
    // none.
    fs::create_directories(c / "SEM");
    fs::create_directories(c / "NETMAIL");
    fs::create_directories(c / "RA" / "MSGBASE");
    for (int n = 1; n <= size.prefill; ++n)
      Write(c / "NETMAIL" / (std::to_string(n) + ".MSG"), OldMessage(n));
    if (size.last_taken) Write(c / "NETMAIL" / "65535.MSG", OldMessage(65535));

    // Sourced by the runner's shell: the quotes keep the backslashes.
    Write(out / "env", "DOSDRIVE_C='" + fs::absolute(c).string() +
                           "'\nVX='C:\\VX'\nRA='C:\\RA'\nFD='C:\\FD'\nIM='C:\\IM'\n");
  } catch (const std::exception& e) {
    std::cerr << "vx-hub: " << e.what() << "\n" << usage;
    return 1;
  }
  return 0;
}
