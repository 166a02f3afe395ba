/*
 * Builds MESSAGES.RA files in memory from readable values, dumps them and compares the printed
 * fields and warnings with those values. RaArea::Record turns the values into a 2.x record;
 * MessagesRa places such records among blank ones and converts them for the 1.x layout. The tests
 * add the bytes to the fixture's files, with a CONFIG.RA beside them where the layout choice is
 * tested. Files have to be added before Dump is called, as it reads them from there.
 */
#include <gtest/gtest.h>

#include "common/record.h"
#include "formats/messages_ra.h"
#include "testing/config_ra_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {
namespace ma = message_area;

/// Readable values of one MESSAGES.RA area.
struct RaArea {
  std::size_t position = 0;  ///< from 0
  std::string name, origin, jam_path;
  std::uint8_t attributes = 0, days = 0, received_days = 0, address_number = 0;
  std::uint16_t count = 0, read_security = 0, sysop_security = 0, group = 0;
  std::vector<std::string> read_flags, read_not_flags;  ///< "A1".."D8"

  // Starts from a blank area and overwrites the fields held here, so the others, such as the
  // message kinds, keep their blank values. The writer works on the bytes of r itself, so nothing
  // has to be copied back.
  MessageAreaRecord Record() const {
    MessageAreaRecord r = BlankMessageArea();
    RecordWriter w(r.data(), r.size());
    w.SetCounted(ma::kName, name);
    w.SetCounted(ma::kOrigin, origin);
    w.SetCounted(ma::kJamPath, jam_path);
    w.Set(ma::kAttributes, attributes);
    w.Set(ma::kDaysLimit, days);
    w.Set(ma::kReceivedDaysLimit, received_days);
    w.Set(ma::kCountLimit, count);
    w.Set(ma::kReadSecurity, read_security);
    w.Set(ma::kSysopSecurity, sysop_security);
    w.Set(ma::kAddressNumber, address_number);
    w.Set(ma::kGroupNumber, group);
    SetFlags(w, ma::kReadFlags, read_flags);
    SetFlags(w, ma::kReadNotFlags, read_not_flags);
    return r;
  }

  // Takes flags as a letter A..D and a digit 1..8: the letter picks the byte, the digit the bit.
  // "B8" sets 0x80 in the byte at offset + 1, and "D2" sets 0x02 at offset + 3. The text is used
  // unchecked, so it has to be in that range.
  static void SetFlags(RecordWriter& w, std::size_t offset, const std::vector<std::string>& flags) {
    for (const std::string& f : flags) {
      const std::size_t at = offset + static_cast<std::size_t>(f[0] - 'A');
      // The byte is read back first so that two flags of one set add up: A1 and A3 give 0x05.
      w.SetByte(at, static_cast<std::uint8_t>(w.Byte(at) | (1 << (f[1] - '1'))));
    }
  }
};

// Joins the flags as the dump prints them: A1 and B8 give "A1 B8", an empty list gives "none".
std::string FlagText(const std::vector<std::string>& flags) {
  std::string out;
  for (const std::string& f : flags) out += (out.empty() ? "" : " ") + f;
  return out.empty() ? "none" : out;
}

/// A file of `records` blank records with `areas` in their places.
std::vector<std::uint8_t> MessagesRa(std::size_t records, const std::vector<RaArea>& areas,
                                     bool v1) {
  const std::size_t size = v1 ? message_area_v1::kSize : ma::kSize;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < records; ++i) {
    std::vector<std::uint8_t> record;
    // An area whose position is not below `records` is never looked up and so is left out. With
    // two areas at one position the first is used.
    const auto found =
        std::find_if(areas.begin(), areas.end(), [i](const RaArea& a) { return a.position == i; });
    const MessageAreaRecord full = found == areas.end() ? BlankMessageArea() : found->Record();
    // A used 1.x record is converted from the 2.x one, while a blank one comes from its own
    // function and not from a conversion.
    if (v1) {
      const MessageAreaRecordV1 r = found == areas.end() ? BlankMessageAreaV1() : ConvertToV1(full);
      record.assign(r.begin(), r.end());
    } else {
      record.assign(full.begin(), full.end());
    }
    // Guards the offsets the tests rely on: record i has to start at i times the size.
    EXPECT_EQ(record.size(), size);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// Two areas that use different fields: one at position 2 with limits, security and flags, one at
// position 200 with the JAM attribute and a path. A file needs at least 201 records to hold both.
std::vector<RaArea> Sample() {
  RaArea hudson;
  hudson.position = 2;
  hudson.name = "Fido test";
  hudson.origin = "The origin of the test";
  hudson.attributes = 0x03;
  hudson.days = 30;
  hudson.received_days = 7;
  hudson.count = 500;
  // Fits the 16-bit field of 2.x; the 1.x test expects kSecurityCap in its place.
  hudson.read_security = 65000;
  hudson.sysop_security = 100;
  hudson.address_number = 1;
  hudson.group = 4;
  hudson.read_flags = {"A1", "B8"};
  hudson.read_not_flags = {"D2"};
  RaArea jam;
  jam.position = 200;
  jam.name = "JAM area";
  jam.jam_path = "C:\\JAM\\AREA";
  jam.attributes = ma::kAttributeJam;
  return {hudson, jam};
}

class MessagesRaDumpTest : public DumpTest {};

TEST_F(MessagesRaDumpTest, PrintsTheAreasOfTheTwoXLayout) {
  const std::vector<RaArea> areas = Sample();
  // 201 records are the fewest that reach position 200. The 45024 bytes are no multiple of 128, so
  // the size alone settles the layout.
  Add("MESSAGES.RA", MessagesRa(201, areas, false));
  const Printed p = Dump("MESSAGES.RA");
  EXPECT_EQ(p.Value("layout"), "2.x, 224-byte records (by size)");
  EXPECT_EQ(p.Value("records"), "201, 2 not blank");

  const RaArea& a = areas[0];
  // Positions count from 0 and printed records from 1: position 2 is record 3, at 2 * 224 = 448.
  const Printed r = p.Section("record 3 (board 3) at offset 448");
  EXPECT_EQ(r.Value("name"), InQuotes(a.name));
  EXPECT_EQ(r.Value("attributes"), "0x03 (bit 0x01, bit 0x02)");
  EXPECT_EQ(r.Value("days limit"), std::to_string(a.days));
  EXPECT_EQ(r.Value("received days limit"), std::to_string(a.received_days));
  EXPECT_EQ(r.Value("count limit"), std::to_string(a.count));
  EXPECT_EQ(r.Value("read security"), std::to_string(a.read_security) + ", flags " +
                                          FlagText(a.read_flags) + ", not flags " +
                                          FlagText(a.read_not_flags));
  EXPECT_EQ(r.Value("sysop security"),
            std::to_string(a.sysop_security) + ", flags none, not flags none");
  EXPECT_EQ(r.Value("origin"), InQuotes(a.origin));
  EXPECT_EQ(r.Value("address number"), std::to_string(a.address_number));
  EXPECT_EQ(r.Value("group"), std::to_string(a.group));
  // Record() does not write the message kinds, so this 2 comes from the blank record.
  EXPECT_EQ(r.Value("message kinds"), "2");

  const Printed jam = p.Section("record 201 (board 201) at offset 44800");
  EXPECT_EQ(jam.Value("name"), InQuotes(areas[1].name));
  EXPECT_EQ(jam.Value("attributes"), "0x80 (JAM)");
  EXPECT_EQ(jam.Value("JAM path"), InQuotes(areas[1].jam_path));
}

TEST_F(MessagesRaDumpTest, PrintsTheAreasOfTheOneXLayout) {
  const std::vector<RaArea> areas = Sample();
  // 25600 bytes are no multiple of 224, so again the size settles the layout. The JAM area is not
  // passed; its position 200 would lie past the end.
  Add("MESSAGES.RA", MessagesRa(200, {areas[0]}, true));
  const Printed p = Dump("MESSAGES.RA");
  EXPECT_EQ(p.Value("layout"), "1.x, 128-byte records (by size)");
  EXPECT_EQ(p.Value("records"), "200, 1 not blank");
  const RaArea& a = areas[0];
  const Printed r = p.Section("record 3 (board 3) at offset 256");
  EXPECT_EQ(r.Value("name"), InQuotes(a.name));
  // The 1.x record caps the levels and has no not-flags.
  EXPECT_EQ(r.Value("read security"),
            std::to_string(message_area_v1::kSecurityCap) + ", flags " + FlagText(a.read_flags));
  EXPECT_EQ(r.Value("origin"), InQuotes(a.origin));
  // The line is missing altogether, not printed with an empty value.
  EXPECT_EQ(r.Value("JAM path"), std::nullopt);
}

TEST_F(MessagesRaDumpTest, ChoosesTheLayout) {
  // 7 records of 128 bytes are also 4 of 224.
  const struct {
    std::vector<std::string> options;
    std::optional<std::uint8_t> config_major;
    bool v1_file;
    std::size_t records;
    const char* layout;
  } kCases[] = {
      {{},
       std::nullopt,
       false,
       4,
       "2.x, 224-byte records (size fits both; no CONFIG.RA beside it)"},
      {{}, 1, true, 7, "1.x, 128-byte records (size fits both; CONFIG.RA beside it: v1.11)"},
      {{}, 2, false, 4, "2.x, 224-byte records (size fits both; CONFIG.RA beside it: v2.11)"},
      {{"--ra1"}, 2, true, 7, "1.x, 128-byte records (--ra1)"},
      {{"--ra2"}, 1, false, 4, "2.x, 224-byte records (--ra2)"},
      {{}, std::nullopt, false, 3, "2.x, 224-byte records (by size)"},
  };
  // The rows show what wins: an option beats CONFIG.RA, CONFIG.RA decides when the size fits both,
  // and without it 2.x is taken. The last row has 672 bytes, which fit 224 but not 128.
  for (const auto& c : kCases) {
    // Starts again with no files, or the CONFIG.RA of an earlier row would still be there.
    files = testing::MemoryFileSystem();
    RaArea area;
    area.position = 1;
    area.name = "Second";
    Add("MESSAGES.RA", MessagesRa(c.records, {area}, c.v1_file));
    if (c.config_major) {
      testing::ConfigRa config;
      config.major = *c.config_major;
      config.minor = 11;
      Add("CONFIG.RA", config.Bytes());
    }
    const Printed p = Dump("MESSAGES.RA", c.options);
    EXPECT_EQ(p.Value("layout"), c.layout);
    const std::size_t size = c.v1_file ? 128 : 224;
    // Finding the area at offset 128 or 224 shows that the records were really split at the chosen
    // length, not just labelled so.
    EXPECT_EQ(p.Section("record 2 (board 2) at offset " + std::to_string(size)).Value("name"),
              InQuotes(area.name))
        << c.layout;
    EXPECT_EQ(p.Value("records"), std::to_string(c.records) + ", 1 not blank") << c.layout;
  }
}

TEST_F(MessagesRaDumpTest, WarnsOfAConflictAndOfACutRecord) {
  testing::ConfigRa config;
  config.major = 1;
  config.minor = 0;
  Add("CONFIG.RA", config.Bytes());
  // The area at position 200 falls outside these 3 records. The 672 bytes fit 2.x alone while
  // CONFIG.RA 1.00 stands for 1.x, hence the warning.
  std::vector<std::uint8_t> bytes = MessagesRa(3, Sample(), false);
  Add("MESSAGES.RA", bytes);
  EXPECT_EQ(Dump("MESSAGES.RA").Warnings(),
            std::vector<std::string>{
                "CONFIG.RA beside it: v1.00 asks for the other layout; try --ra1 or --ra2"});

  // Leaves two whole records and 30 bytes of the third. 478 bytes are a multiple of neither size,
  // so --ra2 names the layout, and with it the CONFIG.RA warning is no longer expected.
  bytes.resize(2 * 224 + 30);
  Add("MESSAGES.RA", bytes);
  const Printed p = Dump("MESSAGES.RA", {"--ra2"});
  EXPECT_EQ(p.Warnings(),
            std::vector<std::string>{"record cut short: 30 of 224 bytes, the rest read as zeros"});
  // The name has 9 characters, so substr returns all of it.
  EXPECT_EQ(p.Section("record 3 (board 3) at offset 448").Value("name"),
            InQuotes(Sample()[0].name.substr(0, 25)));
  // The cut record still counts as a record, and as not blank.
  EXPECT_EQ(p.Value("records"), "3, 1 not blank");
}

}  // namespace
}  // namespace vx::dump
