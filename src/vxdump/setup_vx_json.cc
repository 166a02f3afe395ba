/*
 * Builds the JSON view of SETUP.VX from the same readers and helpers as the text dump: the size
 * gives the revision, the revision picks the AKA table, and VersionOfSetup gives the version. The
 * single fields go into the object first, then each table is gathered in an array of its own and
 * moved in. Empty slots are left out, but each entry carries its slot number or letter, so its
 * place can still be told.
 */
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace sr = system_record;

Json JsonSetupVx(const Source& source) {
  const RecordReader setup = source.Reader();
  const SetupRevision by_size = RevisionOfSetup(source.bytes.size());
  // A size that is neither the oldest nor the middle one ends up as "current", so 5000 bytes gives
  // "current" too.
  const char* revision = by_size == SetupRevision::kOldest   ? "oldest"
                         : by_size == SetupRevision::kMiddle ? "middle"
                                                             : "current";
  const bool old = by_size != SetupRevision::kCurrent;
  const SetupVersion version = VersionOfSetup(source.bytes);
  const std::uint8_t mailer = setup.Get(sr::kMailer);

  // Where a value is interpreted, the stored one is given with it: the revision word beside "ok",
  // the mailer number beside its name, and "major_byte" beside "major". An oldest file storing 3
  // has major 1 and major_byte 3.
  Json out{
      {"revision", revision},
      {"record_revision", Json{{"value", setup.Get(sr::kRevision)},
                               {"ok", setup.Get(sr::kRevision) == sr::kExpectedRevision}}},
      {"version", Json{{"major", version.major},
                       {"minor", version.minor},
                       {"major_byte", setup.Get(sr::kMajorVersion)}}},
      {"options", JsonBits(setup.Get(sr::kOptions), 4, bit_names::kSetupOptions)},
      {"sysop", JsonText(setup.Text(sr::kSysopName))},
      {"netmail_dir", JsonText(setup.Text(sr::kNetmailDir))},
      {"semaphore_dir", JsonText(setup.Text(sr::kSemaphoreDir))},
      {"mailer", Json{{"value", mailer},
                      {"name", mailer == sr::kMailerFrontDoor   ? "FrontDoor"
                               : mailer == sr::kMailerInterMail ? "InterMail"
                                                                : "none"}}},
      {"akas_in_old_table", old},
  };
  // Starting from an explicit array keeps a table without entries an empty array; the tables below
  // do the same.
  Json akas = Json::array();
  for (const NumberedAddress& aka : SetupAkas(setup, by_size))
    akas.push_back(Json{{"number", aka.number}, {"address", JsonAddress(aka.address)}});
  out["akas"] = std::move(akas);
  Json rules = Json::array();
  for (int i = 1; i <= sr::kAkaMatchRules; ++i) {
    const std::int16_t zone = setup.Get(sr::AkaMatchZone(i));
    const std::int16_t net = setup.Get(sr::AkaMatchNet(i));
    const std::uint8_t index = setup.Get(sr::AkaMatchIndex(i));
    // All three must be zero for the slot to be skipped; zone 0 and net 0 with a nonzero index
    // still make an entry.
    if (zone == 0 && net == 0 && index == 0) continue;
    // The net stays a plain 0 here where the text dump writes "any". The index is raised by one to
    // match the "number" of the AKAs, so index 1 gives aka 2.
    rules.push_back(Json{{"rule", i}, {"zone", zone}, {"net", net}, {"aka", index + 1}});
  }
  out["aka_rules"] = std::move(rules);
  Json origins = Json::array();
  for (int n = 1; n <= sr::kOriginLines; ++n) {
    const std::string line = setup.Text(sr::OriginLine(n));
    if (!line.empty()) origins.push_back(Json{{"line", n}, {"text", JsonText(line)}});
  }
  out["origin_lines"] = std::move(origins);
  Json methods = Json::array();
  for (int k = 0; k < sr::kCompressionMethods; ++k) {
    const std::string name = setup.Text(sr::CompressionName(k));
    const std::string text = setup.Text(sr::CompressionText(k));
    // One filled string is enough to keep the method.
    if (name.empty() && text.empty()) continue;
    methods.push_back(Json{{"method", k}, {"name", JsonText(name)}, {"command", JsonText(text)}});
  }
  out["compression_methods"] = std::move(methods);
  Json groups = Json::array();
  for (int g = 0; g < 26; ++g) {
    const std::string text = setup.Text(sr::GroupDescription(g));
    if (!text.empty())
      groups.push_back(Json{{"group", std::string(1, static_cast<char>('A' + g))},
                            {"text", JsonText(text)}});
  }
  out["group_descriptions"] = std::move(groups);
  return out;
}

}  // namespace vx::dump
