/*
 * Builds a complete, repeatable set of configuration files in memory, with nothing random in it.
 * Small functions produce the setup, the areas, the nodes and the texts, and InstallationFiles
 * turns them into bytes keyed by relative path. The parts agree with each other because they share
 * the two system addresses, the node numbering and the groups A to C. Properties of areas and
 * nodes follow from the index by remainders, so a larger shape mixes more combinations.
 */
#include "testing/installation.h"

#include <array>

#include "common/record.h"
#include "formats/fd_sys.h"
#include "formats/mailer_system.h"
#include "formats/setup_fd.h"
#include "testing/config_ra_writer.h"
#include "testing/descriptions_writer.h"

namespace vx::fuzz {
namespace {

const FidoAddress kMain{2, 280, 100, 0};
const FidoAddress kOther{21, 1, 100, 0};

// Indexes 0 to 3 give 2:280/1 to 2:280/4, index 4 gives point 1 of 2:280/100, index 5 gives
// 2:280/6. The node number would reach 100 at index 99, but that index is a point, so no node gets
// the main address itself.
FidoAddress NodeAddress(int i) {
  // Every fifth node is a point of the main system, the rest nodes of its net.
  if (i % 5 == 4) return {2, 280, 100, static_cast<std::int16_t>(1 + i / 5)};
  return {2, 280, static_cast<std::int16_t>(1 + i), 0};
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Bitwise CRC-32 with the reflected polynomial, starting from all ones. The result is not inverted
// at the end as the common variant does, so an empty range gives 0xFFFFFFFF.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc;
}

}  // namespace

testing::SetupVx InstallationSetup() {
  testing::SetupVx s;
  s.sysop_name = "Fixture Sysop";
  s.netmail_dir = "C:\\NETMAIL\\";
  s.semaphore_dir = "C:\\SEM\\";
  s.major = 1;
  s.minor = 10;
  s.mailer = 1;
  s.akas = {kMain, kOther};
  s.aka_rules = {{21, 0, 1}};
  s.origin_lines[0] = "Fixture BBS (2:280/100)";
  s.origin_lines[1] = "Fixture othernet gateway (21:1/100)";
  s.compression_names[0] = "ZIP";
  s.compression_texts[0] = "zip -j";
  // The three descriptions belong to groups A, B and C, the ones InstallationAreas hands out.
  s.group_descriptions[0] = "International areas";
  s.group_descriptions[1] = "Regional areas";
  s.group_descriptions[2] = "Local areas";
  return s;
}

// Group and storage kind both repeat every 3 areas and so move together, while the origin repeats
// every 4, the area kind every 5 and the option every 7.
testing::AreaFile InstallationAreas(const InstallationSpec& shape) {
  testing::AreaFile f;
  f.link_slots = static_cast<std::uint16_t>(shape.link_slots);
  for (int i = 0; i < shape.areas; ++i) {
    testing::AreaSpec a;
    a.tag = "AREA." + std::to_string(i + 1);
    a.description = "Fixture area number " + std::to_string(i + 1);
    a.group = static_cast<char>('A' + i % 3);
    a.storage_kind = static_cast<std::uint8_t>(1 + i % 3);
    // Only storage kind 1 gets a board, from 1 to 200: indexes 0, 3 and 6 get 1, 2 and 3, and
    // index 600 starts again at 1. The other kinds get a path instead.
    if (a.storage_kind == 1) a.board = static_cast<std::uint16_t>(1 + (i / 3) % 200);
    if (a.storage_kind != 1) a.path = "C:\\MSG\\A" + std::to_string(i + 1);
    // Number 0 goes with an origin line of the area's own, set just below. With eight areas these
    // are the first and the fifth.
    a.origin_number = static_cast<std::uint8_t>(i % 4 == 0 ? 0 : 1);
    if (a.origin_number == 0) a.origin = "Own origin of area " + std::to_string(i + 1);
    a.area_kind = static_cast<std::uint8_t>(i % 5);
    // The bit that mailer_model.h treats as "no folder"; in the default shape only the seventh
    // area has it.
    if (i % 7 == 6) a.options = 0x0004;
    // The second limit keeps a node from being linked twice to one area, and with no nodes it also
    // keeps the remainder below from dividing by zero. With 4 nodes, area index 2 is linked to
    // nodes 2, 3 and 0.
    for (int k = 0; k < shape.links_per_area && k < shape.nodes; ++k) {
      a.links.push_back(NodeAddress((i + k) % shape.nodes));
    }
    f.areas.push_back(std::move(a));
  }
  return f;
}

testing::NodeFile InstallationNodes(const InstallationSpec& shape) {
  testing::NodeFile f;
  for (int i = 0; i < shape.nodes; ++i) {
    testing::NodeSpec n;
    n.address = NodeAddress(i);
    n.sysop_name = "Sysop " + std::to_string(i + 1);
    n.password = i % 2 ? "SECRET" : "";
    // Nodes 0, 3, 6 and so on have group C in both the read-write and the read-only set, the rest
    // in the read-only set alone.
    n.groups_read_write = testing::GroupBits(i % 3 ? "AB" : "ABC");
    n.groups_read_only = testing::GroupBits("C");
    n.options = static_cast<std::uint16_t>(i % 4 == 3 ? 0x0003 : 0x0080);
    f.nodes.push_back(std::move(n));
  }
  return f;
}

std::string InstallationControlFile() {
  return "; control file of the fixture\r\n"
         "GROUP A     100   10   10    1       0    0    0    NO  0        0\r\n"
         "GROUP B     100   20   20    2       0    0    0    NO  0        0\r\n"
         "GROUP C     100   10   20    3       0    0    0    YES 250      0\r\n"
         "GROUP -     100   10   10    9       0    0    0    NO  0        0\r\n"
         "SYSOPFLAGS X------- -------- -------- --------\r\n"
         "STRIPFIRST FIXTURE\r\n"
         "SYSTEMPATH C:\\RA\r\n";
}

std::string InstallationDescriptions() {
  testing::DescriptionsFile d;
  // The second tag is in lower case while InstallationAreas writes AREA.2, so the two match only
  // when case is ignored.
  d.Line("; descriptions of the fixture").Entry("AREA.1", "The first area").Entry("area.2", "Second");
  return d.Text();
}

// The order matters: all fields first, then the header checksum, then the trailer checksum, which
// also covers the header one. A field set after that would break the seal.
Bytes MailerSystemFileBytes(const std::string& system_path, std::size_t tail, bool intermail) {
  namespace ms = mailer_system;
  constexpr std::size_t kRecord = ms::kSize;
  constexpr std::size_t kSealed = ms::kTrailerCrc.offset;
  Bytes bytes(kRecord + tail, 0);
  RecordWriter w(bytes.data(), kRecord);
  w.Set(ms::kRevision, ms::kExpectedRevision);
  w.SetText(ms::kSystemPath, system_path);
  // The first origin slot and address entry in use, the rest free.
  w.SetText({ms::OriginSlotOffset(1), ms::kOriginSlot}, "Origin the mailer had");
  // The two mailers keep their address table at different offsets in an otherwise shared record.
  w.SetAddress((intermail ? fd_sys::kAddresses : setup_fd::kAddresses).Entry(0), kMain);
  if (intermail) {
    for (int n : {1, 3}) w.Set(Field<std::uint8_t>{fd_sys::TenEntryOffset(n)}, std::uint8_t{'x'});
  }
  w.Set(ms::kHeaderCrc, Crc32(bytes.data() + ms::kHeaderCrcFirst, kSealed - ms::kHeaderCrcFirst));
  w.Set(ms::kTrailerCrc, Crc32(bytes.data(), kSealed));
  // The tail lies outside both checksums. Its bytes depend on their position, so lost or shifted
  // data shows up in a comparison.
  for (std::size_t i = kRecord; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

std::map<std::string, Bytes> InstallationFiles(const InstallationSpec& shape) {
  std::map<std::string, Bytes> files;
  files["VX/SETUP.VX"] = InstallationSetup().Bytes();
  // Data and index are taken from one object, so that they describe the same areas; the nodes
  // below are handled alike.
  const testing::AreaFile areas = InstallationAreas(shape);
  files["VX/AREAFILE.VX"] = areas.Bytes();
  files["VX/AREAFILE.VXX"] = areas.IndexBytes();
  const testing::NodeFile nodes = InstallationNodes(shape);
  files["VX/NODEFILE.VX"] = nodes.Bytes();
  files["VX/NODEFILE.VXX"] = nodes.IndexBytes();
  testing::ConfigRa ra;
  ra.addresses = {kMain, kOther};
  files["RA/CONFIG.RA"] = ra.Bytes();
  files["RA/MESSAGES.RA"] = Text("the BBS's previous message areas");
  files["FD/SETUP.FD"] = MailerSystemFileBytes("C:\\FD\\", shape.mailer_tail, false);
  files["FD/FOLDER.FD"] = Text("the mailer's previous folders");
  files["IM/FD.SYS"] = MailerSystemFileBytes("C:\\IM\\", shape.mailer_tail, true);
  files["IM/IMFOLDER.CFG"] = Text("the other mailer's previous folders");
  files["BIN/VX2RA.CTL"] = Text(InstallationControlFile());
  files["BIN/VX2RA.DES"] = Text(InstallationDescriptions());
  files["BIN/VX2IM.DES"] = Text(InstallationDescriptions());
  return files;
}

// NETMAIL and SEM are the directories named in the setup, and MSG is the parent of the area paths.
std::vector<std::string> InstallationDirectories() { return {"NETMAIL", "SEM", "WORK", "MSG"}; }

}  // namespace vx::fuzz
