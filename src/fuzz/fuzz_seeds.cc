// Writes the seed corpus of every fuzz target from the fixture writers:
//   fuzz_seeds DIR    (DIR/<target>/<seed>)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/area_file.h"
#include "fuzz/fuzz_input.h"
#include "testing/config_ra_writer.h"
#include "testing/installation.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vx::fuzz;

namespace {

// Copies by range, so zero bytes and bytes above 0x7F in a fixture survive; a copy through a C
// string would end at the first zero.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Holds the corpus root, under which each Add writes one file at target/name. A target's directory
// has to carry the name its fuzzer is run with, and a failed write ends the whole run through an
// exception.
class Seeds {
 public:
  explicit Seeds(fs::path root) : root_(std::move(root)) {}
  void Add(const std::string& target, const std::string& name, const std::string& bytes) {
    // Succeeds when the directory is already there, which is the usual case from a target's second
    // seed on.
    fs::create_directories(root_ / target);
    // Truncation lets a second run replace old seeds, and binary mode keeps CR, LF and 0x1A bytes
    // as given.
    std::ofstream out(root_ / target / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, since it leaves the stream in a failed state in which the
    // write does nothing.
    if (!out) throw std::runtime_error("cannot write " + (root_ / target / name).string());
  }
  // For targets that take several files: the parts are joined so that SplitInput gives them back
  // in the same order, so their order here must match the order the target reads.
  void Add(const std::string& target, const std::string& name, const std::vector<std::string>& parts) {
    Add(target, name, JoinParts(parts));
  }

 private:
  fs::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  try {
    Seeds seeds(argv[1]);
    InstallationSpec small;
    small.areas = 6;
    small.nodes = 4;
    const auto files = InstallationFiles(small);
    // An unknown path makes at() throw, which ends the run with exit code 1 rather than leaving an
    // empty part in a seed.
    auto file = [&files](const std::string& path) { return Str(files.at(path)); };

    testing::SetupVx setup = InstallationSetup();
    // The target takes the first byte as a size choice: 0 current, 1 middle, 2 oldest. The zero
    // byte is built with a count because the literal "\0" would convert to an empty string.
    seeds.Add("setup_vx", "current", std::string(1, '\0') + Str(setup.Bytes()));
    setup.revision = testing::SetupVx::Revision::kMiddle;
    seeds.Add("setup_vx", "middle", "\x01" + Str(setup.Bytes()));
    setup.revision = testing::SetupVx::Revision::kOldest;
    seeds.Add("setup_vx", "oldest", "\x02" + Str(setup.Bytes()));

    testing::AreaFile areas = InstallationAreas(small);
    seeds.Add("area_file", "list", {"\x01", Str(areas.Bytes()), Str(areas.IndexBytes())});
    areas.record_length = area_record::kSizeV100;
    // Measured after record_length has changed, so the cut lies 100 bytes before the end of the
    // file in its new layout, not in the one used for the seed above.
    areas.cut_at = areas.Bytes().size() - 100;
    seeds.Add("area_file", "v100_cut", {"\x01\x03", Str(areas.Bytes()), Str(areas.IndexBytes())});

    testing::NodeFile nodes = InstallationNodes(small);
    // The target tests bit 0 of the options byte: clear here for the current layout, set in the
    // next seed for the 1.00 layout.
    seeds.Add("node_file", "current", {std::string(1, '\0'), Str(nodes.Bytes()), Str(nodes.IndexBytes())});
    nodes.record_length = 90;
    nodes.first_record = 3;
    seeds.Add("node_file", "v100", {"\x01", Str(nodes.Bytes()), Str(nodes.IndexBytes())});

    seeds.Add("descriptions", "fixture", InstallationDescriptions());
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and the A and F of AFTER are such digits.
    seeds.Add("descriptions", "odd", "  AREA.1   spaced out  \rNO.TEXT\n;x y\nT " +
                                         std::string(60, 'd') + "\n\x1a" + "AFTER eof\r\n");

    // The names count up from a1 in list order, so an entry put in the middle renames the seeds
    // after it.
    int n = 0;
    for (const char* text : {"2:280/100", "2:280/100.1 U", "* L", "2:0/0 UNLINKED LIST",
                             "65535:-1/x.7", "?"}) {
      seeds.Add("address", "a" + std::to_string(++n), std::string(text));
    }

    seeds.Add("control_file", "fixture", InstallationControlFile());
    seeds.Add("control_file", "every_keyword",
              "SORTBYGROUP\r\n"
              "FLAGS B X------- -------- -------- -------- X------- -------- -------- --------\r\n"
              "ALTAKA 2:280/100 21:1/100\r\n"
              "AREATAG AREA.1 5 1 2 3 YES ECHO ABCDEFGH 10 20\r\n"
              "EXCLUDEGROUPS CD\r\n"
              "{ comment only }\r\n"
              "MESSAGEPATH C:\\MSG\r\n"
              "SYSTEMPATH C:\\RA\r\n");

    testing::ConfigRa ra2;
    ra2.addresses = {{2, 280, 100, 0}, {21, 1, 100, 0}};
    // Copied after the addresses are set, so both versions hold the same two and differ in the
    // version number alone.
    testing::ConfigRa ra1 = ra2;
    ra1.major = 1;
    ra1.minor = 1;
    seeds.Add("config_ra", "ra2", {"C:\\RA", "-", Str(ra2.Bytes())});
    seeds.Add("config_ra", "ra1_path", {"-", "C:\\X;C:\\RA", Str(ra1.Bytes())});

    seeds.Add("setup_fd", "fixture", {"C:\\FD", file("FD/SETUP.FD")});
    seeds.Add("fd_sys", "fixture", {"C:\\IM other", file("IM/FD.SYS")});

    // The order in which the notify target puts parts 1 to 5 into C:\VX; part 0, the command line,
    // goes in front of them.
    const std::vector<std::string> processor = {file("VX/SETUP.VX"), file("VX/NODEFILE.VX"),
                                                file("VX/NODEFILE.VXX"), file("VX/AREAFILE.VX"),
                                                file("VX/AREAFILE.VXX")};
    // Starts the names over at n1 for this target. The second loop goes on counting to n4 and n5,
    // as a reset there would overwrite n1 and n2.
    n = 0;
    for (const char* args : {"2:280/2", "* U", "2:280/0 L"}) {
      std::vector<std::string> parts{args};
      parts.insert(parts.end(), processor.begin(), processor.end());
      seeds.Add("notify_driver", "n" + std::to_string(++n), parts);
    }
    // Message numbers at their end, and names that are no numbers.
    for (const char* existing : {"65535.MSG\n3.MSG", "65536.msg\n007.MSG\nX.MSG\n12"}) {
      // These seeds have a seventh part, the names to create in C:\NETMAIL, one a line. The seeds
      // above leave it out, and the target then fills in an empty list.
      std::vector<std::string> parts{"* U"};
      parts.insert(parts.end(), processor.begin(), processor.end());
      parts.push_back(existing);
      seeds.Add("notify_driver", "n" + std::to_string(++n), parts);
    }

    for (const char* args : {"", "D E"}) {
      // An empty argument string begins with its terminating zero, so args[0] picks the name
      // "plain" for it.
      seeds.Add("ra_driver", args[0] ? "descriptions" : "plain",
                {args, file("BIN/VX2RA.CTL"), file("RA/CONFIG.RA"), file("VX/SETUP.VX"),
                 file("VX/AREAFILE.VX"), file("VX/AREAFILE.VXX"), file("BIN/VX2RA.DES"),
                 file("RA/MESSAGES.RA")});
    }
    for (const char* args : {"", "d e g"}) {
      const std::string name = args[0] ? "all_switches" : "plain";
      seeds.Add("fd_driver", name,
                {args, file("VX/SETUP.VX"), file("VX/AREAFILE.VX"), file("VX/AREAFILE.VXX"),
                 file("FD/SETUP.FD"), file("FD/FOLDER.FD"), "-", file("BIN/VX2RA.DES")});
      // The last part is "-", so this run has VX2IM.DES but no VX2RA.DES.
      seeds.Add("im_driver", name,
                {args, file("VX/SETUP.VX"), file("VX/AREAFILE.VX"), file("VX/AREAFILE.VXX"),
                 file("IM/FD.SYS"), file("IM/IMFOLDER.CFG"), file("BIN/VX2IM.DES"), "-"});
    }
  } catch (const std::exception& e) {
    std::cerr << "fuzz_seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
