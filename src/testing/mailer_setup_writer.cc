/*
 * Builds a mailer system file in layers: a pattern over the whole record, the values on top, the
 * checksums, then the tail and the cut. The kind picks the address table and decides whether the
 * ten-entry texts are written. Nothing is kept between calls.
 */
#include "testing/mailer_setup_writer.h"

#include "common/record.h"
#include "formats/fd_sys.h"
#include "formats/mailer_system.h"
#include "formats/setup_fd.h"

namespace vx::testing {

// The factor 7 is odd, so the values repeat only after 256 bytes: offset 36 gives 255 and offset
// 37 wraps to 6.
std::uint8_t MailerPatternByte(std::size_t offset) {
  return static_cast<std::uint8_t>((offset * 7 + 3) & 0xFF);
}

std::vector<std::uint8_t> MailerSetup::Bytes() const {
  namespace ms = mailer_system;
  std::vector<std::uint8_t> bytes(ms::kSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = MailerPatternByte(i);
  RecordWriter w(bytes);
  if (signature) w.SetRaw(0, ms::kSignature);
  w.Set(ms::kRevision, revision);
  w.SetText(ms::kSystemPath, system_path);
  if (netmail_path) w.SetText(ms::kNetmailPath, *netmail_path);
  if (message_base_path) w.SetText(ms::kMessageBasePath, *message_base_path);
  for (int n = 1; n <= ms::kOriginSlots; ++n)
    w.SetText({ms::OriginSlotOffset(n), ms::kOriginSlot}, origin_lines[static_cast<std::size_t>(n - 1)]);
  const bool fd_sys_file = kind == Kind::kFdSys;
  const ms::AddressTable table = fd_sys_file ? fd_sys::kAddresses : setup_fd::kAddresses;
  for (int i = 0; i < table.count; ++i)
    w.SetAddress(table.Entry(i), static_cast<std::size_t>(i) < addresses.size()
                                     ? addresses[static_cast<std::size_t>(i)]
                                     : FidoAddress{});
  if (fd_sys_file)
    for (int n = 1; n <= fd_sys::kTenEntries; ++n)
      w.SetText({fd_sys::TenEntryOffset(n), fd_sys::kTenEntry}, ten_entries[static_cast<std::size_t>(n - 1)]);
  // Must follow the last field, since a later change would no longer match the checksums; the tail
  // comes after and stays outside them.
  if (seal) ms::Seal(w);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  if (cut_at && *cut_at < bytes.size()) bytes.resize(*cut_at);
  return bytes;
}

}  // namespace vx::testing
