/*
 * Prints a mailer's system record as text, for SETUP.FD and FD.SYS. Both entry points run the same
 * common part first (size, signature, revision, checksums, paths, origin lines), then the address
 * table with the position and numbering of their own format; FD.SYS ends with its ten-entry table.
 * The fields are read through a RecordReader in which bytes past the end of a short file count as
 * zeros, so a damaged record still prints field by field, with warnings among the fields.
 */
#include <string>

#include "common/text.h"
#include "formats/fd_sys.h"
#include "formats/mailer_system.h"
#include "formats/setup_fd.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace ms = mailer_system;

namespace {

std::string Checksum(std::uint32_t stored, std::uint32_t expected) {
  if (stored == expected) return "ok (" + Hex(stored, 8) + ")";
  return "WRONG: stored " + Hex(stored, 8) + ", expected " + Hex(expected, 8);
}

void PrintChecksums(const Source& source, Printer& out) {
  // An empty result means the record is too short to check, and one line then takes the place of
  // both checksum fields.
  const auto sums = CheckMailerChecksums(source);
  if (!sums) {
    out.Field("checksums", "not checked, the record is cut short");
    return;
  }
  out.Field("header checksum", Checksum(sums->header_stored, sums->header_expected));
  out.Field("trailer checksum", Checksum(sums->trailer_stored, sums->trailer_expected));
}

void PrintSystemPath(const RecordReader& record, Printer& out) {
  const std::string path = record.Text(ms::kSystemPath);
  out.Field("system path", Quoted(path));
  // Text as long as the whole field means that no NUL ended it: in this 71-byte field, 70
  // characters pass and 71 warn.
  if (path.size() == ms::kSystemPath.width)
    out.Warning(
        "no NUL in the system path field: the converters write the folder file to the "
        "current directory");
}

void PrintSignature(const RecordReader& record, Printer& out) {
  std::string found;
  // Taken byte by byte because the signature itself holds a NUL, where a text read would end.
  for (std::size_t i = 0; i < ms::kSignatureSize; ++i)
    found += static_cast<char>(record.Byte(i));
  if (found == ms::kSignature) {
    out.Field("signature", Quoted(found));
    return;
  }
  out.Field("signature", "missing, the file begins " + Quoted(found));
  out.Warning(
      "no \"JoHo\" signature: the mailer and its tools reject this file (the converters do not "
      "look at it)");
}

void PrintOrigins(const RecordReader& record, Printer& out) {
  Printer::Section section(out, "origin lines");
  int shown = 0;
  for (int n = 1; n <= ms::kOriginSlots; ++n) {
    const std::string line = record.Text({ms::OriginSlotOffset(n), ms::kOriginSlot});
    // Empty slots are skipped but still counted, so a line in the fifth slot prints as slot 5
    // (index 4) even when slots 2 to 4 are empty.
    if (line.empty()) continue;
    out.Field("slot " + Dec(n) + " (index " + Dec(n - 1) + ")", Quoted(line));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

/// Entries are numbered from `first` (1 in SETUP.FD, 0 in FD.SYS).
void PrintAddresses(const RecordReader& record, const ms::AddressTable& table, int first,
                    Printer& out) {
  Printer::Section section(out, "addresses");
  int shown = 0;
  for (int position = 0; position < table.count; ++position) {
    const FidoAddress address = record.Address(table.Entry(position));
    // Zone 0 marks a free entry. The position still advances: with positions 0 and 2 filled,
    // SETUP.FD shows entries 1 and 3, FD.SYS 0 and 2.
    if (address.zone == 0) continue;
    out.Field("entry " + Dec(position + first), Address(address));
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

void PrintCommon(const Source& source, Printer& out) {
  const RecordReader record = source.Reader();
  const std::size_t size = source.bytes.size();
  out.Field("record",
            Dec(ms::kSize) + " bytes" +
                (size > ms::kSize ? ", then " + Dec(size - ms::kSize) + " bytes of the mailer's own"
                                  : ""));
  if (size < ms::kSize)
    out.Warning("record cut short: " + Dec(size) + " of " + Dec(ms::kSize) +
                " bytes, the rest read as zeros; the converters refuse this file");
  PrintSignature(record, out);
  const std::uint16_t revision = record.Get(ms::kRevision);
  out.Field("revision", Hex(revision, 4) +
                            (revision == ms::kExpectedRevision
                                 ? ""
                                 : " (the converters need " + Hex(ms::kExpectedRevision, 4) + ")"));
  PrintChecksums(source, out);
  PrintSystemPath(record, out);
  out.Field("netmail path", Quoted(record.Text(ms::kNetmailPath)));
  out.Field("message base path", Quoted(record.Text(ms::kMessageBasePath)));
  PrintOrigins(record, out);
}

}  // namespace

void DumpSetupFd(const Source& source, Printer& out) {
  PrintCommon(source, out);
  PrintAddresses(source.Reader(), setup_fd::kAddresses, 1, out);
}

void DumpFdSys(const Source& source, Printer& out) {
  PrintCommon(source, out);
  const RecordReader record = source.Reader();
  PrintAddresses(record, fd_sys::kAddresses, 0, out);
  const TenEntryTable table = ReadTenEntryTable(record);
  std::string present;
  for (const int n : table.present) present += (present.empty() ? "" : " ") + Dec(n);
  out.Field("ten-entry table",
            (present.empty() ? "no entry present" : "entries " + present + " present") +
                ", access mask " + Hex(table.mask, 8));
}

}  // namespace vx::dump
