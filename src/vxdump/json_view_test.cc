/*
 * Checks that the JSON view and the text view of a file tell the same facts. The fixture sets up a
 * small installation, runs the four programs on it and copies the resulting files to where the
 * dump reads them. Each test then dumps a file twice, as text and as JSON, and rebuilds the
 * expected text lines from the JSON values. Later tests cover damaged files, several files in one
 * run, odd file names and random bytes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "frontdoor/fd_driver.h"
#include "intermail/im_driver.h"
#include "notify/notify_driver.h"
#include "remoteaccess/ra_driver.h"
#include "testing/area_file_writer.h"
#include "testing/config_ra_writer.h"
#include "testing/expected_msg.h"
#include "testing/mailer_setup_writer.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"
#include "vxdump/dump_fixture.h"
#include "vxdump/dump_format.h"

namespace vx::dump {
namespace {

using nlohmann::json;

// Reads the four parts from JSON and formats them with the fixture's helper, so that an address
// can be compared with its printed form.
std::string AddressOf(const json& a) {
  return AddressText({a["zone"].get<std::int16_t>(), a["net"].get<std::int16_t>(),
                      a["node"].get<std::int16_t>(), a["point"].get<std::int16_t>()});
}

// Str and Num throw on a value of the wrong type, so using them also checks the JSON type of a
// field.
std::string Str(const json& j) { return j.get<std::string>(); }
std::string Num(const json& j) { return std::to_string(j.get<long long>()); }
// Pads to two digits, as the text view prints minor versions: major 1 and minor 2 show as "1.02".
std::string Two(const json& j) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02lld", j.get<long long>());
  return buffer;
}
// The text view prints "none" for some empty texts where JSON has an empty string.
std::string TextOrNone(const json& j) { return Str(j).empty() ? "none" : InQuotes(Str(j)); }

/// A small installation on drive C:, and the files the four programs
/// write from it; every format vxdump knows is there once.
class JsonViewTest : public DumpTest {
 protected:
  // Given to one node below, so that a test can search the output for it.
  static constexpr const char* kPassword = "SECRET";

  // Runs before each test. The order matters: the setup files must exist before the converters
  // run, and the notify program runs last.
  void SetUp() override {
    testing::FakePlatform machine;
    // The programs see DOS paths on drive C:, while the tests name the same files under "/c".
    machine.files.MapDrive('C', "/c");
    machine.environment.variables = {{"VX", "C:\\VX"}, {"FD", "C:\\FD"}, {"IM", "C:\\IM"},
                                     {"RA", "C:\\RA"}};
    // The VX2RA.CTL file added below lies in this same directory.
    machine.environment.program_path = "/c/BIN/PROGRAM";
    testing::SetupVx vx;
    vx.sysop_name = "Ann Sysop";
    vx.netmail_dir = "C:\\NETMAIL\\";
    vx.semaphore_dir = "C:\\SEM\\";
    vx.major = 1;
    vx.minor = 2;
    vx.mailer = 1;
    vx.akas = {{2, 280, 1, 0}, {21, 1, 100, 0}};
    // The middle 0 is the net and stands for any net, which the SetupVx test expects in the
    // printed rule.
    vx.aka_rules = {{21, 0, 1}};
    vx.origin_lines[0] = "First origin (2:280/1)";
    // Index 1 is the method number that the first node below asks for, so its compression is named
    // "ZIP".
    vx.compression_names[1] = "ZIP";
    vx.compression_texts[1] = "zip -j";
    vx.group_descriptions[0] = "International";
    machine.files.AddFile("/c/VX/SETUP.VX", vx.Bytes());
    testing::AreaFile areas;
    // More slots than either area has links, so both leave some unused.
    areas.link_slots = 4;
    // 0x84 is a-umlaut in code page 437.
    areas.areas.push_back({.tag = "FIDO.TEST", .description = "Gr\x84\x65tings", .board = 3,
                           .group = 'A', .origin_number = 1, .storage_kind = 1,
                           .links = {{2, 280, 2, 0}, {2, 280, 1, 1}}});
    // Differs from the first area where the dump has cases: a path, no board, an option bit and an
    // AKA index other than 0.
    areas.areas.push_back({.tag = "JAM.AREA", .description = "A JAM base", .path = "C:\\JAM\\ONE",
                           .group = 'B', .options = 0x1000, .origin_number = 1, .aka = 1,
                           .storage_kind = 3, .links = {{2, 280, 2, 0}}});
    areas.AddTo(machine.files, "/c/VX");
    testing::NodeFile nodes;
    // The one node with a password; the second has none, so "set" and "not set" both occur.
    nodes.nodes.push_back({.address = {2, 280, 2, 0}, .sysop_name = "Bob Leaf", .password = kPassword,
                           .groups_read_write = testing::GroupBits("AB"), .options = 0x0003,
                           .compression = 1, .days_to_keep = 9});
    // A node with a route and a status bit, where the first has neither.
    nodes.nodes.push_back({.address = {2, 280, 1, 1}, .sysop_name = "Pat Point",
                           .groups_read_write = testing::GroupBits("A"), .archive_status = 0x0002,
                           .route_via = {2, 280, 2, 0}});
    nodes.AddTo(machine.files, "/c/VX");
    testing::ConfigRa ra;
    ra.addresses = {{2, 280, 1, 0}};
    machine.files.AddFile("/c/RA/CONFIG.RA", ra.Bytes());
    machine.files.AddFile("/c/BIN/VX2RA.CTL",
                          std::string("GROUP A 100 10 10 1 0 0 0 NO 0 0\r\n"
                                      "GROUP - 100 10 10 9 0 0 0 NO 0 0\r\n"));
    // One pass for each mailer: first SETUP.FD in the FD directory, then FD.SYS in the IM
    // directory.
    for (const bool intermail : {false, true}) {
      testing::MailerSetup m;
      m.kind = intermail ? testing::MailerSetup::Kind::kFdSys : testing::MailerSetup::Kind::kSetupFd;
      m.system_path = intermail ? "C:\\IM\\" : "C:\\FD\\";
      m.netmail_path = "C:\\NETMAIL\\";
      m.message_base_path = "C:\\RA\\MSGBASE\\";
      m.addresses = {{2, 280, 1, 0}};
      // Fills one entry of the table, so that the list of present entries is not empty.
      m.ten_entries[2] = "Three";
      machine.files.AddFile(intermail ? "/c/IM/FD.SYS" : "/c/FD/SETUP.FD", m.Bytes());
    }
    machine.files.AddDirectory("/c/NETMAIL");
    machine.files.AddDirectory("/c/SEM");
    // These converters write the folder files and MESSAGES.RA from the setup above. A failure
    // stops the setup and shows what the program printed.
    for (int (*run)(Platform&) : {RunFrontDoor, RunInterMail, RunRemoteAccess})
      ASSERT_EQ(machine.Run(run), 0) << machine.Output();
    // Set just before the notify run, which leaves the converters above without this argument. The
    // run leaves 1.MSG in the netmail directory.
    machine.environment.arguments = {"*"};
    ASSERT_EQ(machine.Run(RunNotify), 0) << machine.Output();

    // One path for each of the twelve formats; the first test counts them.
    for (const char* path : {"/c/VX/SETUP.VX", "/c/VX/AREAFILE.VX", "/c/VX/AREAFILE.VXX",
                             "/c/VX/NODEFILE.VX", "/c/VX/NODEFILE.VXX", "/c/NETMAIL/1.MSG",
                             "/c/RA/MESSAGES.RA", "/c/RA/CONFIG.RA", "/c/FD/FOLDER.FD",
                             "/c/IM/IMFOLDER.CFG", "/c/FD/SETUP.FD", "/c/IM/FD.SYS"}) {
      // Stops at the first file that a program did not write, before its bytes are asked for.
      ASSERT_TRUE(machine.files.HasFile(path)) << path;
      files.AddFile(path, machine.files.FileBytes(path));
      paths.push_back(path);
    }
  }

  /// Both views of one file.
  struct Views {
    Printed text;
    json document;
  };

  // Runs the dump twice with the same options, once as text and once with "--json", and expects
  // both runs to succeed. The path is put last, after the options.
  Views Both(const std::string& path, std::vector<std::string> options = {}) {
    Views v;
    options.push_back(path);
    EXPECT_EQ(Run(options), kExitPrinted) << errors;
    // Copied now, because the next run replaces what `printed` holds.
    v.text = printed;
    options.insert(options.begin(), "--json");
    EXPECT_EQ(Run(options), kExitPrinted) << errors;
    // A document must take one line, so that output for several files can be split at line ends.
    EXPECT_EQ(printed.lines.size(), 1u) << path;
    v.document = json::parse(printed.lines.at(0));
    return v;
  }

  std::vector<std::string> paths;
};

// Goes through the whole installation and compares what the formats have in common; the tests
// after it look at the fields of their own format.
TEST_F(JsonViewTest, EveryFormatGivesOneDocumentWithTheTextViewsHeadingAndWarnings) {
  std::set<Format> seen;
  for (const std::string& path : paths) {
    const Views v = Both(path);
    const Format format = *FormatOfPath(path);
    // A set, so two files of one format count once in the check at the end.
    seen.insert(format);
    ASSERT_TRUE(v.document.is_object()) << path;
    EXPECT_EQ(v.document["file"], path);
    EXPECT_EQ(v.document["format"], std::string(FormatName(format)));
    // The text view's first line: "path (format, N bytes):".
    EXPECT_EQ(v.text.lines.at(0), path + " (" + Str(v.document["format"]) + ", " +
                                      Num(v.document["size"]) + " bytes):");
    EXPECT_EQ(v.document["size"].get<std::size_t>(), files.FileBytes(path).size());
    EXPECT_EQ(v.document["warnings"].get<std::vector<std::string>>(), v.text.Warnings()) << path;
  }
  // The number must grow with the Format enum, and the installation then needs a file of the new
  // format.
  EXPECT_EQ(seen.size(), 12u) << "a format without its file in the installation";
}

// Compares the single fields first, then the lists, each of which the text view prints as a
// section.
TEST_F(JsonViewTest, SetupVx) {
  const Views v = Both("/c/VX/SETUP.VX");
  const json& d = v.document;
  EXPECT_EQ(d["revision"], "current");
  EXPECT_EQ(v.text.Value("record revision"), Num(d["record_revision"]["value"]));
  EXPECT_EQ(v.text.Value("version"), Num(d["version"]["major"]) + "." + Two(d["version"]["minor"]));
  EXPECT_EQ(v.text.Value("sysop"), InQuotes(Str(d["sysop"])));
  EXPECT_EQ(v.text.Value("netmail dir"), InQuotes(Str(d["netmail_dir"])));
  EXPECT_EQ(v.text.Value("semaphore dir"), InQuotes(Str(d["semaphore_dir"])));
  EXPECT_EQ(v.text.Value("mailer"), Num(d["mailer"]["value"]) + " (" + Str(d["mailer"]["name"]) + ")");
  const Printed akas = v.text.Section("AKAs");
  // Equal sizes make the loop below complete: it looks up each JSON entry in the text, and no text
  // line is left over.
  ASSERT_EQ(d["akas"].size(), akas.lines.size());
  for (const json& a : d["akas"])
    EXPECT_EQ(akas.Value("AKA " + Num(a["number"])), AddressOf(a["address"]));
  const Printed rules = v.text.Section("AKA matching rules");
  ASSERT_EQ(d["aka_rules"].size(), 1u);
  EXPECT_EQ(rules.Value("rule 1"), "zone " + Num(d["aka_rules"][0]["zone"]) + ", net any -> AKA " +
                                       Num(d["aka_rules"][0]["aka"]));
  const Printed origins = v.text.Section("origin lines");
  ASSERT_EQ(d["origin_lines"].size(), origins.lines.size());
  for (const json& o : d["origin_lines"])
    EXPECT_EQ(origins.Value("line " + Num(o["line"])), InQuotes(Str(o["text"])));
  ASSERT_EQ(d["compression_methods"].size(), 1u);
  const json& method = d["compression_methods"][0];
  // The text view joins name and command on one line, while JSON keeps them apart.
  EXPECT_EQ(v.text.Section("compression methods").Value("method " + Num(method["method"])),
            InQuotes(Str(method["name"])) + " " + InQuotes(Str(method["command"])));
  ASSERT_EQ(d["group_descriptions"].size(), 1u);
  EXPECT_EQ(v.text.Section("group descriptions").Value("group " + Str(d["group_descriptions"][0]["group"])),
            InQuotes(Str(d["group_descriptions"][0]["text"])));
}

// Covers the header, the areas and the index beside the file, which both views check against the
// areas.
TEST_F(JsonViewTest, AreaFileWithItsIndex) {
  const Views v = Both("/c/VX/AREAFILE.VX");
  const json& d = v.document;
  EXPECT_EQ(v.text.Value("header"), "first block at " + Num(d["header"]["first_block"]) +
                                        ", record length " + Num(d["header"]["record_length"]) +
                                        ", " + Num(d["header"]["link_slots"]) + " link slots");
  EXPECT_EQ(v.text.Value("areas"), std::to_string(d["areas"].size()));
  ASSERT_EQ(d["areas"].size(), 2u);
  // Decoded from code page 437, not shown as bytes.
  EXPECT_EQ(d["areas"][0]["description"], "Gr\u00e4etings");
  for (const json& a : d["areas"]) {
    const Printed s = v.text.Section("area " + Num(a["number"]) + " at offset " + Num(a["offset"]));
    EXPECT_EQ(s.Value("tag"), InQuotes(Str(a["tag"])));
    EXPECT_EQ(s.Value("description"), TextOrNone(a["description"]));
    EXPECT_EQ(s.Value("group"), Str(a["group_letter"]));
    // "group" holds the character code and "group_letter" the same letter as text: 65 and "A" for
    // the first area.
    EXPECT_EQ(a["group"].get<int>(), Str(a["group_letter"])[0]);
    EXPECT_EQ(s.Value("board"), Num(a["board"]));
    EXPECT_EQ(s.Value("path"), TextOrNone(a["path"]));
    // The hex word is six characters long, as in "0x1000"; names of set bits may follow it and are
    // left out of the comparison.
    EXPECT_EQ(s.Value("options")->substr(0, 6), HexText(a["options"]["value"].get<std::uint32_t>(), 4));
    // The text counts AKAs from 1 and gives the stored index in brackets: index 1 shows as "2
    // (index 1)".
    EXPECT_EQ(s.Value("AKA"), std::to_string(a["aka_index"].get<int>() + 1) + " (index " +
                                  Num(a["aka_index"]) + ")");
    EXPECT_EQ(s.Value("storage kind")->substr(0, 1), Num(a["storage_kind"]));
    const Printed links = s.Section("links");
    // Unused slots appear in neither view, and the slot number ties a link to its line.
    ASSERT_EQ(a["links"].size(), links.lines.size());
    for (const json& l : a["links"])
      EXPECT_EQ(links.Value("slot " + Num(l["slot"])), AddressOf(l["address"]));
  }
  // The second area was written with option bit 0x1000 alone, so one name is expected.
  EXPECT_EQ(d["areas"][1]["options"]["names"], json::array({"private only"}));
  const json& index = d["index"];
  ASSERT_TRUE(index.is_object());
  const Printed s = v.text.Section("index " + Str(index["file"]) + " (" + Num(index["size"]) + " bytes)");
  EXPECT_EQ(s.Value("entries"), std::to_string(index["entries"].size()));
  for (const json& e : index["entries"]) {
    EXPECT_EQ(e["crc_ok"], true);
    // "area" counts from 1 and the JSON array from 0, hence the minus one.
    const std::string tag = Str(d["areas"][e["area"].get<std::size_t>() - 1]["tag"]);
    EXPECT_EQ(s.Value("entry " + Num(e["entry"])),
              "number " + Num(e["number"]) + ", offset " + Num(e["offset"]) + " = area " +
                  Num(e["area"]) + " " + InQuotes(tag) + ", CRC " +
                  HexText(e["crc"].get<std::uint32_t>(), 8) + " ok");
  }
}

// Dumps each index by itself, so an entry shows just what it stores and no matching area or node.
TEST_F(JsonViewTest, IndexFilesAlone) {
  for (const char* path : {"/c/VX/AREAFILE.VXX", "/c/VX/NODEFILE.VXX"}) {
    const Views v = Both(path);
    const json& entries = v.document["entries"];
    EXPECT_EQ(v.text.Value("entries"), std::to_string(entries.size()));
    ASSERT_EQ(entries.size(), 2u) << path;
    for (const json& e : entries) {
      const std::string text = *v.text.Value("entry " + Num(e["entry"]));
      // Area index entries carry a CRC, node index entries an address; this tells the two files
      // apart.
      if (e.contains("crc"))
        EXPECT_EQ(text, "number " + Num(e["number"]) + ", offset " + Num(e["offset"]) + ", CRC " +
                            HexText(e["crc"].get<std::uint32_t>(), 8));
      else
        EXPECT_EQ(text, AddressOf(e["address"]) + ", offset " + Num(e["offset"]));
    }
  }
}

// Both views may say whether a password is set but not what it is.
TEST_F(JsonViewTest, NodeFileNeverShowsThePassword) {
  const Views v = Both("/c/VX/NODEFILE.VX");
  const json& d = v.document;
  // `printed` still holds the JSON run, the later of the two, so this searches the whole document.
  EXPECT_EQ(printed.lines.at(0).find(kPassword), std::string::npos);
  EXPECT_EQ(d["record_length"], 96);
  // SETUP.VX lies beside the node file, and the view says it took the record length from there.
  EXPECT_EQ(d["record_length_by"], "SETUP.VX");
  EXPECT_EQ(v.text.Value("nodes"), std::to_string(d["nodes"].size()));
  ASSERT_EQ(d["nodes"].size(), 2u);
  for (const json& n : d["nodes"]) {
    EXPECT_FALSE(n.contains("password"));
    const Printed s = v.text.Section("node " + Num(n["number"]) + " at offset " + Num(n["offset"]));
    EXPECT_EQ(s.Value("address"), AddressOf(n["address"]));
    EXPECT_EQ(s.Value("sysop"), InQuotes(Str(n["sysop"])));
    EXPECT_EQ(s.Value("password"), n["password_set"].get<bool>() ? "set" : "not set");
    EXPECT_EQ(s.Value("groups read/write"), Str(n["groups_read_write"]["letters"]));
    // A node without a route has null in JSON, not an address of zeros.
    EXPECT_EQ(s.Value("route via"), n["route_via"].is_null() ? "none" : AddressOf(n["route_via"]));
    EXPECT_EQ(s.Value("days to keep"), Num(n["days_to_keep"]));
    EXPECT_EQ(s.Value("archive status")->substr(0, 6),
              HexText(n["archive_status"]["value"].get<std::uint32_t>(), 4));
  }
  EXPECT_EQ(d["nodes"][0]["password_set"], true);
  EXPECT_EQ(d["nodes"][0]["compression"]["name"], "ZIP");
  // The second node was written with status 0x0002, which is the bit named here.
  EXPECT_EQ(d["nodes"][1]["archive_status"]["names"], json::array({"crash"}));
  // The index lists each node's address again, and each must agree with the record it points to.
  for (const json& e : d["index"]["entries"]) EXPECT_EQ(e["address_ok"], true);
}

// Uses the message that the notify program wrote, so its fields are compared between the views and
// not with fixed texts.
TEST_F(JsonViewTest, StoredMessageWithItsKludgeLines) {
  const Views v = Both("/c/NETMAIL/1.MSG");
  const json& d = v.document;
  EXPECT_EQ(v.text.Value("from"), InQuotes(Str(d["from"])));
  EXPECT_EQ(v.text.Value("to"), InQuotes(Str(d["to"])));
  EXPECT_EQ(v.text.Value("subject"), InQuotes(Str(d["subject"])));
  EXPECT_EQ(v.text.Value("date"), InQuotes(Str(d["date"])));
  EXPECT_EQ(v.text.Value("origin"), AddressOf(d["origin"]));
  EXPECT_EQ(v.text.Value("destination"), AddressOf(d["destination"]));
  EXPECT_EQ(v.text.Value("attribute")->substr(0, 6),
            HexText(d["attribute"]["value"].get<std::uint32_t>(), 4));
  const json& text = d["text"];
  const Printed body = v.text.Section("text (" + Num(text["size"]) + " bytes)");
  std::vector<std::string> shown;
  // Body lines are printed after a bar, which sets them apart from other lines of the section.
  // Cutting at the first bar keeps later ones that belong to the text.
  for (const std::string& line : body.lines)
    if (const std::size_t bar = line.find('|'); bar != std::string::npos) shown.push_back(line.substr(bar + 1));
  ASSERT_EQ(shown.size(), text["lines"].size());
  bool kludge = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::string line = Str(text["lines"][i]);
    // A kludge keeps its 0x01 in JSON; the text view shows it as ^A.
    if (!line.empty() && line[0] == '\x01') {
      kludge = true;
      line = "^A" + line.substr(1);
    }
    EXPECT_EQ(shown[i], line);
  }
  // Without this the loop would prove nothing about kludges if the message had none.
  EXPECT_TRUE(kludge);
  // The printed value begins with the count before " CR LF"; the part in front of it must equal
  // the JSON number.
  EXPECT_EQ(body.Value("line ends")->substr(0, body.Value("line ends")->find(" CR LF")),
            Num(text["line_ends"]["cr_lf"]));
}

TEST_F(JsonViewTest, MessagesRaAndConfigRa) {
  Views v = Both("/c/RA/MESSAGES.RA");
  json d = v.document;
  EXPECT_EQ(d["layout"], 2);
  // A search backwards from position 0 can match only there, so this tests the start of the text.
  EXPECT_EQ(v.text.Value("layout")->rfind("2.x, 224-byte records (", 0), 0u);
  // Ties each reason in JSON to the words the text view uses for it.
  const std::map<std::string, std::string> kWhy = {{"option", "(--ra"},
                                                   {"size", "(by size"},
                                                   {"CONFIG.RA", "CONFIG.RA beside it: v"},
                                                   {"default", "no CONFIG.RA beside it"}};
  // Checked before the lookup below, where at() would throw on an unknown reason.
  ASSERT_TRUE(kWhy.count(Str(d["layout_chosen_by"])));
  EXPECT_NE(v.text.Value("layout")->find(kWhy.at(Str(d["layout_chosen_by"]))), std::string::npos);
  // The count includes blank records, while the list leaves them out.
  EXPECT_EQ(v.text.Value("records"),
            Num(d["record_count"]) + ", " + std::to_string(d["records"].size()) + " not blank");
  ASSERT_FALSE(d["records"].empty());
  for (const json& r : d["records"]) {
    const Printed s = v.text.Section("record " + Num(r["record"]) + " (board " + Num(r["board"]) +
                                     ") at offset " + Num(r["offset"]));
    EXPECT_EQ(s.Value("name"), InQuotes(Str(r["name"])));
    EXPECT_EQ(s.Value("origin"), InQuotes(Str(r["origin"])));
    EXPECT_EQ(s.Value("group"), Num(r["group"]));
    // One character more than the number is compared, so that the comma is included and level 10
    // does not match a printed 100.
    EXPECT_EQ(s.Value("read security")->substr(0, Num(r["read_security"]["level"]).size() + 1),
              Num(r["read_security"]["level"]) + ",");
  }
  // The option's layout is the one shown.
  v = Both("/c/RA/MESSAGES.RA", {"--ra1"});
  // The file has the other layout, as the first run showed, so the option must win over detection.
  EXPECT_EQ(v.document["layout"], 1);
  EXPECT_EQ(v.document["layout_chosen_by"], "option");
  EXPECT_EQ(v.text.Value("records"), Num(v.document["record_count"]) + ", " +
                                         std::to_string(v.document["records"].size()) + " not blank");

  v = Both("/c/RA/CONFIG.RA");
  d = v.document;
  EXPECT_EQ(v.text.Value("version"), Num(d["version"]["major"]) + "." + Two(d["version"]["minor"]));
  const Printed addresses = v.text.Section("addresses");
  // The list holds the unused addresses too, marked as such in both views; the setup gave just
  // one.
  ASSERT_EQ(d["addresses"].size(), 10u);
  for (const json& a : d["addresses"])
    EXPECT_EQ(addresses.Value("address " + Num(a["number"])),
              AddressOf(a["address"]) + (a["unused"].get<bool>() ? " (unused)" : ""));
}

// Compares the folders that the two mailer converters wrote, whatever their number, as long as
// there is one.
TEST_F(JsonViewTest, FolderFiles) {
  for (const char* path : {"/c/FD/FOLDER.FD", "/c/IM/IMFOLDER.CFG"}) {
    const Views v = Both(path);
    const json& folders = v.document["folders"];
    EXPECT_EQ(v.text.Value("folders"), std::to_string(folders.size()));
    ASSERT_FALSE(folders.empty()) << path;
    for (const json& f : folders) {
      const Printed s = v.text.Section("folder " + Num(f["number"]) + " at offset " + Num(f["offset"]));
      EXPECT_EQ(s.Value("path"), InQuotes(Str(f["path"])));
      EXPECT_EQ(s.Value("title"), InQuotes(Str(f["title"])));
      EXPECT_EQ(s.Value("board"), Num(f["board"]));
      EXPECT_EQ(s.Value("origin index"), Num(f["origin_index"]));
      EXPECT_EQ(s.Value("behaviour"), HexText(f["behaviour"].get<std::uint32_t>(), 8));
      EXPECT_EQ(s.Value("access mask"), HexText(f["access_mask"].get<std::uint32_t>(), 8));
      // Present in IMFOLDER.CFG but not in FOLDER.FD, so it decides whether tag and address are
      // compared.
      if (f.contains("area_tag")) {
        EXPECT_EQ(s.Value("area tag"), InQuotes(Str(f["area_tag"])));
        EXPECT_EQ(s.Value("address"), AddressOf(f["address"]));
      }
    }
  }
}

// Both files share one layout and are checked in the same loop; the ten-entry table is then
// compared for FD.SYS alone.
TEST_F(JsonViewTest, MailerSystemFiles) {
  for (const char* path : {"/c/FD/SETUP.FD", "/c/IM/FD.SYS"}) {
    const Views v = Both(path);
    const json& d = v.document;
    EXPECT_EQ(d["signature"]["present"], true) << path;
    // JSON gives the five signature bytes in hex; the text view shows the same bytes as
    // characters, with the final zero byte as ^@.
    EXPECT_EQ(d["signature"]["bytes"], "4a6f486f00");
    EXPECT_EQ(v.text.Value("signature"), InQuotes("JoHo^@"));
    EXPECT_EQ(v.text.Value("revision"), HexText(d["revision"]["value"].get<std::uint32_t>(), 4));
    for (const char* which : {"header", "trailer"}) {
      const json& c = d["checksums"][which];
      EXPECT_EQ(c["ok"], true) << path << " " << which;
      // The setup sealed both files, so stored and computed checksums agree and the text shows one
      // value.
      EXPECT_EQ(v.text.Value(std::string(which) + " checksum"),
                "ok (" + HexText(c["stored"].get<std::uint32_t>(), 8) + ")");
    }
    EXPECT_EQ(v.text.Value("system path"), InQuotes(Str(d["system_path"])));
    EXPECT_EQ(v.text.Value("netmail path"), InQuotes(Str(d["netmail_path"])));
    EXPECT_EQ(v.text.Value("message base path"), InQuotes(Str(d["message_base_path"])));
    EXPECT_EQ(d["netmail_path"], "C:\\NETMAIL\\");
    const Printed origins = v.text.Section("origin lines");
    ASSERT_EQ(d["origin_lines"].size(), origins.lines.size());
    // A line is named by its slot in the file and by its index, and JSON carries both numbers.
    for (const json& o : d["origin_lines"])
      EXPECT_EQ(origins.Value("slot " + Num(o["slot"]) + " (index " + Num(o["index"]) + ")"),
                InQuotes(Str(o["text"])));
    const Printed addresses = v.text.Section("addresses");
    ASSERT_EQ(d["addresses"].size(), addresses.lines.size());
    for (const json& a : d["addresses"])
      EXPECT_EQ(addresses.Value("entry " + Num(a["entry"])), AddressOf(a["address"]));
  }
  const Views v = Both("/c/IM/FD.SYS");
  // Each number gets a blank in front, so the joined text fits right after "entries".
  std::string present;
  for (const json& n : v.document["ten_entry_table"]["present"]) present += " " + Num(n);
  EXPECT_EQ(v.text.Value("ten-entry table"),
            "entries" + present + " present, access mask " +
                HexText(v.document["ten_entry_table"]["access_mask"].get<std::uint32_t>(), 8));
}

// Tries an unsigned, unsealed file first, then the same one cut short.
TEST_F(JsonViewTest, MissingSignatureAndBrokenChecksums) {
  testing::MailerSetup m;
  m.signature = false;
  m.seal = false;
  files.AddFile("/c/FD/SETUP.FD", m.Bytes());
  const Views v = Both("/c/FD/SETUP.FD");
  const json& d = v.document;
  EXPECT_EQ(d["signature"]["present"], false);
  // Without a signature those five bytes hold the writer's filler pattern, and JSON must show what
  // is really there.
  std::string pattern;
  for (std::size_t i = 0; i < 5; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", testing::MailerPatternByte(i));
    pattern += hex;
  }
  EXPECT_EQ(d["signature"]["bytes"], pattern);
  EXPECT_EQ(v.text.Value("signature")->rfind("missing", 0), 0u);
  for (const char* which : {"header", "trailer"}) {
    // A wrong checksum gives both the stored and the expected value, so a script can compare them.
    const json& c = d["checksums"][which];
    EXPECT_EQ(c["ok"], false);
    EXPECT_EQ(v.text.Value(std::string(which) + " checksum"),
              "WRONG: stored " + HexText(c["stored"].get<std::uint32_t>(), 8) + ", expected " +
                  HexText(c["expected"].get<std::uint32_t>(), 8));
  }
  // One warning in all, although the signature is missing and two checksums are wrong.
  EXPECT_EQ(d["warnings"].size(), 1u);

  // Cut short: no checksums at all, and the text view's warning.
  m.cut_at = 100;
  // Takes the place of the file added above under the same path.
  files.AddFile("/c/FD/SETUP.FD", m.Bytes());
  const Views cut = Both("/c/FD/SETUP.FD");
  // Null, not false: with an incomplete record there is nothing to compare.
  EXPECT_TRUE(cut.document["checksums"].is_null());
  EXPECT_EQ(cut.document["record_complete"], false);
  EXPECT_EQ(cut.document["warnings"].get<std::vector<std::string>>(), cut.text.Warnings());
}

TEST_F(JsonViewTest, SeveralFilesGiveOneLineEachAndErrorsGoToStandardError) {
  std::vector<std::string> arguments = {"--json"};
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  // Goes in after "--json" and two good files, so that good files stand on both sides of the
  // missing one.
  arguments.insert(arguments.begin() + 3, "/c/NOWHERE/SETUP.VX");
  // One unreadable file decides the exit code, yet the others are still printed.
  EXPECT_EQ(Run(arguments), kExitUnreadable);
  EXPECT_EQ(errors, "vxdump: /c/NOWHERE/SETUP.VX: path not found\n");
  // The missing file leaves no line, so the lines keep step with `paths`.
  ASSERT_EQ(printed.lines.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(json::parse(printed.lines[i])["file"], paths[i]);
}

// The name is written as two literals because a hex escape takes each hex digit that follows:
// "\x8E1" would be read as one number. JSON has to replace the lone byte with U+FFFD.
TEST_F(JsonViewTest, AFileNameThatIsNoUtf8StillGivesValidJson) {
  // Linux names are bytes: 0x8E is no UTF-8 on its own.
  const std::string path = "/c/NETMAIL/\x8E" "1.MSG";
  files.AddFile(path, files.FileBytes("/c/NETMAIL/1.MSG"));
  ASSERT_EQ(Run({"--json", path}), kExitPrinted) << errors;
  ASSERT_EQ(printed.lines.size(), 1u);
  EXPECT_EQ(json::parse(printed.lines[0])["file"], "/c/NETMAIL/\uFFFD" "1.MSG");
}

// Feeds damaged input to each format and checks that both views still succeed and report the same
// warnings.
TEST_F(JsonViewTest, AnyBytesInEveryFormatGiveValidJson) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(20261224);
  // The names are separated by blanks, so reading word by word gives each name that "--format"
  // accepts.
  std::istringstream names(FormatNames());
  for (std::string name; names >> name;) {
    // From empty through a few bytes to many records. Apart from 0, no size is a multiple of the
    // folder records' 122 or 186 bytes, so those files end in a cut record.
    for (std::size_t size : {0u, 3u, 191u, 1500u, 15000u}) {
      std::vector<std::uint8_t> bytes(size);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      // This name belongs to no format, so the option alone chooses how the bytes are read.
      files.AddFile("/c/X/DAMAGED", bytes);
      // The same random bytes also stand in for the SETUP.VX that a dump may look up beside its
      // file.
      files.AddFile("/c/X/SETUP.VX", bytes);
      const Views v = Both("/c/X/DAMAGED", {"--format=" + name});
      EXPECT_EQ(v.document["size"], size) << name;
      EXPECT_EQ(v.document["warnings"].get<std::vector<std::string>>(), v.text.Warnings()) << name;
    }
  }
}

}  // namespace
}  // namespace vx::dump
