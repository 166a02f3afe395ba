/*
 * Builds the JSON view of the same two mailer records that the text dump prints. A common object
 * is filled first, then each entry point adds its address list, and FD.SYS also its ten-entry
 * table. Where the text view words a problem as a warning, this one gives a flag or a null, so a
 * reader of the JSON tests values instead of parsing sentences.
 */
#include "formats/fd_sys.h"
#include "formats/mailer_system.h"
#include "formats/setup_fd.h"
#include "vxdump/decoded.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace ms = mailer_system;

namespace {

Json Checksum(std::uint32_t stored, std::uint32_t expected) {
  return Json{{"stored", stored}, {"expected", expected}, {"ok", stored == expected}};
}

/// Entries are numbered from `first` (1 in SETUP.FD, 0 in FD.SYS).
Json Addresses(const RecordReader& record, const ms::AddressTable& table, int first) {
  Json list = Json::array();
  for (int position = 0; position < table.count; ++position) {
    const FidoAddress address = record.Address(table.Entry(position));
    // Free entries are left out, so an entry's place in the array can differ from its number; the
    // number is therefore stored with it.
    if (address.zone == 0) continue;
    list.push_back(Json{{"entry", position + first}, {"address", JsonAddress(address)}});
  }
  return list;
}

Json Common(const Source& source) {
  const RecordReader record = source.Reader();
  const std::size_t size = source.bytes.size();
  // Read raw so that the NUL in the signature takes part in the comparison and shows in the hex.
  const std::string signature = record.Raw(0, ms::kSignatureSize);
  // Sizes are unsigned, so the surplus is subtracted only when there is one: 14702 bytes give 3,
  // while 9900 give 0 and an incomplete record instead of a wrapped huge number.
  Json out{{"record_size", ms::kSize},
           {"bytes_after_record", size > ms::kSize ? size - ms::kSize : 0},
           {"record_complete", size >= ms::kSize},
           {"signature", Json{{"present", signature == ms::kSignature}, {"bytes", JsonHex(signature)}}}};
  const std::uint16_t revision = record.Get(ms::kRevision);
  out["revision"] = Json{{"value", revision}, {"ok", revision == ms::kExpectedRevision}};
  if (const auto sums = CheckMailerChecksums(source))
    out["checksums"] = Json{{"header", Checksum(sums->header_stored, sums->header_expected)},
                            {"trailer", Checksum(sums->trailer_stored, sums->trailer_expected)}};
  else
    out["checksums"] = nullptr;
  const std::string path = record.Text(ms::kSystemPath);
  out["system_path"] = JsonText(path);
  // False when the text fills the field, which means it has no NUL.
  out["system_path_terminated"] = path.size() < ms::kSystemPath.width;
  out["netmail_path"] = JsonText(record.Text(ms::kNetmailPath));
  out["message_base_path"] = JsonText(record.Text(ms::kMessageBasePath));
  Json origins = Json::array();
  for (int n = 1; n <= ms::kOriginSlots; ++n) {
    const std::string line = record.Text({ms::OriginSlotOffset(n), ms::kOriginSlot});
    if (!line.empty()) origins.push_back(Json{{"slot", n}, {"index", n - 1}, {"text", JsonText(line)}});
  }
  out["origin_lines"] = std::move(origins);
  return out;
}

}  // namespace

Json JsonSetupFd(const Source& source) {
  Json out = Common(source);
  out["addresses"] = Addresses(source.Reader(), setup_fd::kAddresses, 1);
  return out;
}

Json JsonFdSys(const Source& source) {
  const RecordReader record = source.Reader();
  Json out = Common(source);
  out["addresses"] = Addresses(record, fd_sys::kAddresses, 0);
  const TenEntryTable table = ReadTenEntryTable(record);
  // The mask is a plain number here: entries 1 and 7 set bits 0 and 6, giving 65.
  out["ten_entry_table"] = Json{{"present", table.present}, {"access_mask", table.mask}};
  return out;
}

}  // namespace vx::dump
