// Writes the sample configuration of a small FidoNet system into a folder:
// the processor's files, the BBS's and the mailers' files, the control and
// descriptions files, and an environment file for the demo script. It is laid
// out as a Linux installation that Linux readers share: the mailers' and the
// BBS's files in lower case, and DOSCASE=lower so that the programs name what
// they create the same way.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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

// Opening a stream does not create folders, so the parent path is made first; a file from an
// earlier run is truncated. A failed open leaves the stream in its failed state through the write,
// so the one test at the end catches both.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Hands the characters on byte for byte to the binary overload, so the "\r\n" line ends in a text
// reach the disk unchanged.
void Write(const fs::path& path, const std::string& text) {
  Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The fields are zone, net, node and point: kMain is 2:280/100 and kPoint, 2:280/100.1, is a point
// below it.
const FidoAddress kMain{2, 280, 100, 0};
const FidoAddress kOther{21, 1, 100, 0};
const FidoAddress kHub{2, 280, 1, 0};
const FidoAddress kLeaf{2, 280, 2, 0};
const FidoAddress kPoint{2, 280, 100, 1};
const FidoAddress kOtherLeaf{21, 1, 5, 0};

SetupVx Setup() {
  SetupVx s;
  s.sysop_name = "Demo Sysop";
  s.netmail_dir = "C:\\NETMAIL\\";
  s.semaphore_dir = "C:\\SEM\\";
  s.major = 1;
  s.minor = 10;
  s.mailer = 1;
  // The order counts: an area's aka is a zero-based index into this list, so 0 means kMain and 1
  // means kOther.
  s.akas = {kMain, kOther};
  s.aka_rules = {{21, 0, 1}};
  // Areas count these lines from 1, since origin number 0 stands for a line of the area's own.
  // Slot 0 here is therefore origin_number 1 in Areas(), and slot 1 is origin_number 2.
  s.origin_lines[0] = "Demo BBS, the sample system (2:280/100)";
  s.origin_lines[1] = "Demo BBS othernet gateway (21:1/100)";
  s.compression_names[0] = "ARC";
  s.compression_texts[0] = "arc a";
  s.compression_names[1] = "ZIP";
  s.compression_texts[1] = "zip -j";
  // Slots 0 to 3 describe groups A to D, the letters that Areas() gives its areas.
  s.group_descriptions[0] = "International areas";
  s.group_descriptions[1] = "Regional areas";
  s.group_descriptions[2] = "Local areas";
  s.group_descriptions[3] = "Othernet areas";
  return s;
}

// Areas of storage kind 1 have a board number, each a different one from 1 to 5, and an empty
// path; those of kinds 2 and 3 have a path and set no board. Keep that pairing, and the unique
// boards, when adding an area.
AreaFile Areas() {
  AreaFile f;
  // Each block gets room for six links, while the longest list below has three, so every area also
  // shows unused slots.
  f.link_slots = 6;
  auto add = [&f](AreaSpec a) { f.areas.push_back(std::move(a)); };
  add({.tag = "FIDO.SUPPORT", .description = "FIDO Support for sysops", .path = "",
       .board = 1, .group = 'A', .origin_number = 1, .storage_kind = 1,
       .links = {kHub, kLeaf, kPoint}});
  add({.tag = "NET_DEV", .description = "FIDO Network development", .path = "C:\\JAM\\NETDEV",
       .group = 'A', .origin_number = 1, .area_kind = 0, .storage_kind = 3, .links = {kHub}});
  // With no origin_number set, the area uses its own origin text instead of a line of SETUP.VX.
  add({.tag = "WORLD.CHAT", .description = "Chat around the world", .path = "",
       .origin = "World chat at Demo BBS", .board = 2, .group = 'A', .storage_kind = 1,
       .links = {kHub, kLeaf}});
  add({.tag = "R28.GENERAL", .description = "Region 28 general", .path = "C:\\MSG\\R28GEN",
       .group = 'B', .origin_number = 1, .storage_kind = 2, .links = {kHub, kPoint}});
  add({.tag = "R28.SYSOPS", .description = "Region 28 sysops only", .path = "", .board = 3,
       .group = 'B', .options = 0x1000, .origin_number = 1, .storage_kind = 1, .links = {kHub}});
  add({.tag = "LOCAL.CHAT", .description = "Local chat", .path = "C:\\JAM\\LOCAL",
       .group = 'C', .origin_number = 1, .storage_kind = 3, .links = {kPoint}});
  add({.tag = "LOCAL.FILES", .description = "Local file announcements", .path = "", .board = 4,
       .group = 'C', .options = 0x0004, .origin_number = 1, .area_kind = 1, .storage_kind = 1});
  // The two numbers count differently: origin_number 2 is origin_lines[1], while aka 1 is akas[1],
  // the address 21:1/100.
  add({.tag = "OTHER.NET", .description = "Othernet general", .path = "", .board = 5,
       .group = 'D', .origin_number = 2, .aka = 1, .storage_kind = 1, .links = {kOtherLeaf}});
  return f;
}

// The groups agree with the links in Areas(): each node may read and write the group of every area
// it is linked to. kPoint, for example, is linked to areas in A, B and C and has GroupBits("ABC").
// Change the two functions together.
NodeFile Nodes() {
  NodeFile f;
  f.nodes.push_back({.address = kHub, .sysop_name = "Hub Sysop", .password = "SECRET",
                     .groups_read_write = GroupBits("AB"), .options = 0x0003, .compression = 1,
                     .groups_read_only = GroupBits("C")});
  f.nodes.push_back({.address = kLeaf, .sysop_name = "Leaf Sysop",
                     .groups_read_write = GroupBits("A"), .options = 0x0010,
                     .archive_status = 0x0002, .route_via = kHub, .days_to_keep = 14});
  f.nodes.push_back({.address = kPoint, .sysop_name = "Point User",
                     .groups_read_write = GroupBits("ABC"), .options = 0x0080,
                     .area_mgr_status = 0x0200});
  f.nodes.push_back({.address = kOtherLeaf, .sysop_name = "Othernet Sysop",
                     .groups_read_write = GroupBits("D"), .extension_mode = 1});
  return f;
}

// The line ends are spelled out because the file is written in binary mode. Groups A, B and C have
// lines of their own; D, the othernet group, is excluded instead.
const char* kControlFile =
    "; VX2RA.CTL for the sample system\r\n"
    ";     group sysop read write ragroup alt1 alt2 alt3 yes jamstart linked\r\n"
    "GROUP A     100   10   10    1       0    0    0    NO  0        0\r\n"
    "GROUP B     100   20   20    2       0    0    0    NO  0        0\r\n"
    "GROUP C     100   10   20    3       0    0    0    YES 250      0\r\n"
    "GROUP -     100   10   10    9       0    0    0    NO  0        0\r\n"
    "FLAGS B X------- -------- -------- -------- X------- -------- -------- --------\r\n"
    "SYSOPFLAGS X------- -------- -------- --------\r\n"
    "STRIPFIRST FIDO\r\n"
    "EXCLUDEGROUPS D\r\n"
    "{ the BBS lives on drive C }\r\n"
    "SYSTEMPATH C:\\RA\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vx-sample FOLDER\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path c = out / "c";
  try {
    Write(c / "VX" / "SETUP.VX", Setup().Bytes());
    // Records and index come from the same object, so the offsets and tag checksums in the index
    // belong to the blocks just written. The node files are made the same way.
    AreaFile areas = Areas();
    Write(c / "VX" / "AREAFILE.VX", areas.Bytes());
    Write(c / "VX" / "AREAFILE.VXX", areas.IndexBytes());
    NodeFile nodes = Nodes();
    Write(c / "VX" / "NODEFILE.VX", nodes.Bytes());
    Write(c / "VX" / "NODEFILE.VXX", nodes.IndexBytes());
    // Nothing is written into these folders, so no call of Write() would create them, yet Setup()
    // names both.
    fs::create_directories(c / "NETMAIL");
    fs::create_directories(c / "SEM");
    // The mailers find netmail and the board-numbered base through their
    // own file, so it names the sample's folders as a real set-up would.
    fs::create_directories(c / "RA" / "MSGBASE");
    MailerSetup fd;
    fd.system_path = "C:\\FD\\";
    fd.netmail_path = "C:\\NETMAIL\\";
    fd.message_base_path = "C:\\RA\\MSGBASE\\";
    fd.addresses = {kMain};
    Write(c / "FD" / "setup.fd", fd.Bytes());
    MailerSetup im;
    im.kind = MailerSetup::Kind::kFdSys;
    im.system_path = "C:\\IM\\";
    // Both mailers take the same netmail and message base folders, and the netmail path equals
    // netmail_dir in Setup().
    im.netmail_path = fd.netmail_path;
    im.message_base_path = fd.message_base_path;
    im.ten_entries[0] = "Sysop";
    im.ten_entries[1] = "Points";
    Write(c / "IM" / "fd.sys", im.Bytes());
    ConfigRa ra;
    // The same addresses in the same order as the akas in Setup().
    ra.addresses = {kMain, kOther};
    Write(c / "RA" / "config.ra", ra.Bytes());
    // The bin folder lies beside c, not in it, and so outside the emulated drive.
    Write(out / "bin" / "VX2RA.CTL", std::string(kControlFile));
    DescriptionsFile des;
    // Only three of the eight areas get an entry, and net_dev is in lower case although the area's
    // tag is NET_DEV.
    des.Line("; area descriptions for the converters")
        .Entry("FIDO.SUPPORT", "Support for sysops")
        .Entry("net_dev", "Network development")
        .Entry("LOCAL.CHAT", "Chat with the locals");
    Write(out / "bin" / "VX2RA.DES", des.Bytes());
    Write(out / "bin" / "VX2IM.DES", des.Bytes());
    // The path is made absolute so that it holds from whatever folder the env file is used. Single
    // quotes keep a shell from taking the backslashes in values such as C:\VX as escapes.
    Write(out / "env",
          "DOSDRIVE_C='" + fs::absolute(c).string() +
              "'\nVX='C:\\VX'\nRA='C:\\RA'\nFD='C:\\FD'\nIM='C:\\IM'\nDOSCASE=lower\n");
  } catch (const std::exception& e) {
    // Errors from Write() and from the filesystem calls both arrive here; the files written before
    // the error stay in the folder.
    std::cerr << "vx-sample: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
