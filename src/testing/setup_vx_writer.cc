/*
 * Writes a SETUP.VX by filling a zeroed record of the current size and shortening it at the end
 * for the two older revisions. The revision also decides where the AKAs go and how many fit. It
 * does not touch the revision word or the version numbers, which a test has to set itself to make
 * them agree.
 */
#include "testing/setup_vx_writer.h"

#include "common/record.h"
#include "formats/setup_vx.h"

namespace vx::testing {

std::vector<std::uint8_t> SetupVx::Bytes() const {
  namespace sr = system_record;
  std::vector<std::uint8_t> bytes(sr::kSize, 0);
  RecordWriter w(bytes);
  w.Set(sr::kRevision, revision_word);
  w.Set(sr::kOptions, options);
  w.SetText(sr::kSysopName, sysop_name);
  w.SetText(sr::kNetmailDir, netmail_dir);
  for (int n = 1; n <= sr::kOriginLines; ++n)
    w.SetText(sr::OriginLine(n), origin_lines[static_cast<std::size_t>(n - 1)]);
  for (int k = 0; k < sr::kCompressionMethods; ++k) {
    w.SetText(sr::CompressionName(k), compression_names[static_cast<std::size_t>(k)]);
    w.SetText(sr::CompressionText(k), compression_texts[static_cast<std::size_t>(k)]);
  }
  for (int g = 0; g < 26; ++g)
    w.SetText(sr::GroupDescription(g), group_descriptions[static_cast<std::size_t>(g)]);
  w.SetText(sr::kSemaphoreDir, semaphore_dir);
  w.Set(sr::kMajorVersion, major);
  w.Set(sr::kMinorVersion, minor);
  w.Set(sr::kMailer, mailer);
  // Rules beyond the table's size are dropped without an error. The layout counts rules from 1, so
  // aka_rules[0] goes into rule 1; the AKAs below are numbered the same way.
  for (std::size_t i = 0; i < aka_rules.size() && i < sr::kAkaMatchRules; ++i) {
    int n = static_cast<int>(i) + 1;
    w.Set(sr::AkaMatchZone(n), aka_rules[i].zone);
    w.Set(sr::AkaMatchNet(n), aka_rules[i].net);
    w.Set(sr::AkaMatchIndex(n), aka_rules[i].aka_index);
  }
  const bool old = revision != Revision::kCurrent;
  const std::size_t count = old ? sr::kOldAkaCount : sr::kAkaCount;
  for (std::size_t i = 0; i < akas.size() && i < count; ++i) {
    int k = static_cast<int>(i) + 1;
    w.SetAddress(old ? sr::OldAka(k) : sr::Aka(k), akas[i]);
  }
  // Shortening comes last so that the field writes above need no case for each size; whatever lies
  // past the older size is lost.
  switch (revision) {
    case Revision::kOldest: bytes.resize(sr::kOldestSize); break;
    case Revision::kMiddle: bytes.resize(sr::kMiddleSize); break;
    case Revision::kCurrent: break;
  }
  return bytes;
}

}  // namespace vx::testing
