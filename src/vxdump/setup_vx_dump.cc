/*
 * Prints a SETUP.VX file as labelled text. DumpSetupVx takes the revision from the file's size,
 * because that decides which AKA table is read, warns when the size is unexpected, and then prints
 * the single fields and the tables through one RecordReader. Each table helper opens its own
 * Printer section and writes "none" when it found nothing to show. VersionOfSetup stands outside
 * the unnamed namespace because the JSON view calls it too.
 */
#include <string>

#include "common/text.h"
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace sr = system_record;

namespace {

using Revision = SetupRevision;

// Any value but the two known ones keeps its number in the output, so 0 gives "0 (none)" and 5
// gives "5 (none)".
std::string MailerName(std::uint8_t mailer) {
  if (mailer == sr::kMailerFrontDoor) return "1 (FrontDoor)";
  if (mailer == sr::kMailerInterMail) return "2 (InterMail)";
  return Dec(mailer) + " (none)";
}

// Oldest and middle files share the old table. The heading and SetupAkas go by the same revision,
// so the two must not be given different ones.
void PrintAkas(const RecordReader& setup, Revision revision, Printer& out) {
  const bool old = revision != Revision::kCurrent;
  Printer::Section section(out, old ? "AKAs (old table at offset 32)" : "AKAs");
  const std::vector<NumberedAddress> akas = SetupAkas(setup, revision);
  for (const NumberedAddress& aka : akas)
    out.Field("AKA " + Dec(aka.number), Address(aka.address));
  if (akas.empty()) out.Line("none");
}

void PrintAkaRules(const RecordReader& setup, Printer& out) {
  Printer::Section section(out, "AKA matching rules");
  int shown = 0;
  for (int i = 1; i <= sr::kAkaMatchRules; ++i) {
    const std::int16_t zone = setup.Get(sr::AkaMatchZone(i));
    const std::int16_t net = setup.Get(sr::AkaMatchNet(i));
    const std::uint8_t index = setup.Get(sr::AkaMatchIndex(i));
    // A slot is empty only when all three values are zero: zone 0, net 0 with index 3 is still
    // printed, as "zone 0, net any -> AKA 4". Skipped slots keep their numbers, so the rule
    // numbers can have gaps.
    if (zone == 0 && net == 0 && index == 0) continue;
    // The stored index counts from 0 but AKAs are numbered from 1, so index 1 is printed as AKA 2.
    out.Field("rule " + Dec(i), "zone " + Dec(zone) + ", net " + (net == 0 ? "any" : Dec(net)) +
                                    " -> AKA " + Dec(index + 1));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

void PrintOrigins(const RecordReader& setup, Printer& out) {
  Printer::Section section(out, "origin lines");
  int shown = 0;
  for (int n = 1; n <= sr::kOriginLines; ++n) {
    const std::string line = setup.Text(sr::OriginLine(n));
    if (line.empty()) continue;
    out.Field("line " + Dec(n), Quoted(line));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

void PrintCompression(const RecordReader& setup, Printer& out) {
  Printer::Section section(out, "compression methods");
  int shown = 0;
  for (int k = 0; k < sr::kCompressionMethods; ++k) {
    const std::string name = setup.Text(sr::CompressionName(k));
    const std::string text = setup.Text(sr::CompressionText(k));
    // A method with just one of the two strings filled is still shown.
    if (name.empty() && text.empty()) continue;
    out.Field("method " + Dec(k), Quoted(name) + " " + Quoted(text));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

void PrintGroups(const RecordReader& setup, Printer& out) {
  Printer::Section section(out, "group descriptions");
  int shown = 0;
  for (int g = 0; g < 26; ++g) {
    const std::string text = setup.Text(sr::GroupDescription(g));
    if (text.empty()) continue;
    // The sum is an int, so the cast is needed to append a letter: g = 25 gives "group Z".
    out.Field(std::string("group ") + static_cast<char>('A' + g), Quoted(text));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

}  // namespace

SetupVersion VersionOfSetup(const std::vector<std::uint8_t>& bytes) {
  const RecordReader setup(bytes.data(), bytes.size());
  SetupVersion v{setup.Get(sr::kMajorVersion), setup.Get(sr::kMinorVersion)};
  // The size must match exactly. The minor byte is kept, so a stored 3 and 2 become version 1.02.
  if (bytes.size() == sr::kOldestSize) v.major = 1;
  return v;
}

void DumpSetupVx(const Source& source, Printer& out) {
  const RecordReader setup = source.Reader();
  const std::size_t size = source.bytes.size();
  const Revision revision = RevisionOfSetup(size);
  switch (revision) {
    case Revision::kOldest:
      out.Field("revision", "oldest (4930 bytes)");
      break;
    case Revision::kMiddle:
      out.Field("revision", "middle (5067 bytes)");
      break;
    case Revision::kCurrent:
      out.Field("revision", "current (5605 bytes)");
      break;
  }
  // The two smaller known sizes have revisions of their own, so a short file that comes out as
  // current, such as one of 5000 bytes, matches none of them. It is still printed after the
  // warning.
  if (size < sr::kSize && revision == Revision::kCurrent)
    out.Warning(Dec(size) +
                " bytes is no revision's size (4930, 5067, 5605): read as the current one, "
                "the missing bytes as zeros");
  else if (size > sr::kSize)
    out.Warning("the programs read only the first 5605 of " + Dec(size) + " bytes");

  const std::uint16_t word = setup.Get(sr::kRevision);
  out.Field("record revision",
            word == sr::kExpectedRevision ? Dec(word) : Dec(word) + " (the programs need 2)");
  const SetupVersion version = VersionOfSetup(source.bytes);
  std::string version_text = Dec(version.major) + "." + Dec2(version.minor);
  // This holds only where VersionOfSetup replaced the byte, and then the stored value is shown
  // beside the one used.
  if (version.major != setup.Get(sr::kMajorVersion))
    version_text += " (major byte " + Dec(setup.Get(sr::kMajorVersion)) + " read as 1)";
  out.Field("version", version_text);
  out.Field("options", Bits(setup.Get(sr::kOptions), 4, bit_names::kSetupOptions));
  out.Field("sysop", Quoted(setup.Text(sr::kSysopName)));
  out.Field("netmail dir", Quoted(setup.Text(sr::kNetmailDir)));
  out.Field("semaphore dir", Quoted(setup.Text(sr::kSemaphoreDir)));
  out.Field("mailer", MailerName(setup.Get(sr::kMailer)));
  PrintAkas(setup, revision, out);
  PrintAkaRules(setup, out);
  PrintOrigins(setup, out);
  PrintCompression(setup, out);
  PrintGroups(setup, out);
}

}  // namespace vx::dump
