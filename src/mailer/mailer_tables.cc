#include "mailer/mailer_tables.h"

#include <array>
#include <cstring>

#include "config/area_file_image.h"
#include "config/echo_config.h"
#include "formats/area_file.h"

namespace vx {

namespace ms = mailer_system;

void CopyOriginLines(const EchoConfig& config, RecordWriter& mailer_record) {
  const RecordReader system = config.System();
  for (int n = 1; n <= system_record::kOriginLines; ++n)
    mailer_record.SetRaw(ms::OriginSlotOffset(n),
                         system.Raw(system_record::OriginLineOffset(n), system_record::kOriginSlot));
}

std::uint8_t AssignOrigin(RecordWriter& mailer_record, std::string_view line) {
  if (line.empty() || line[0] == '\0') return 0;
  line = line.substr(0, ms::kOriginSlot);
  // A slot that already holds the line serves every area that uses it, so
  // that equal lines do not use the table up.
  for (int n = 1; n <= ms::kOriginSlots; ++n) {
    const std::size_t slot = ms::OriginSlotOffset(n);
    if (mailer_record.Within(slot, line.size()) == line.size() &&
        std::memcmp(mailer_record.bytes().data() + slot, line.data(), line.size()) == 0)
      return static_cast<std::uint8_t>(n - 1);
  }
  for (int n = 1; n <= ms::kOriginSlots; ++n) {
    const std::size_t slot = ms::OriginSlotOffset(n);
    if (mailer_record.Byte(slot) != 0) continue;
    mailer_record.SetRaw(slot, line);
    return static_cast<std::uint8_t>(n - 1);
  }
  return 0;
}

std::uint8_t OriginIndex(RecordWriter& mailer_record, const RecordReader& area) {
  namespace ar = area_record;
  const std::uint8_t number = area.Get(ar::kOriginNumber);
  if (number == 0) {
    std::array<std::uint8_t, ar::kOrigin.width> line;
    CopyRecordBytes(area, ar::kOrigin.offset, line);
    return AssignOrigin(mailer_record,
                        std::string_view(reinterpret_cast<const char*>(line.data()), line.size()));
  }
  // Line n went into slot n, which the folders count from 0. A number past
  // the table names no line; the folder then uses the first.
  return number <= ms::kOriginSlots ? static_cast<std::uint8_t>(number - 1) : 0;
}

std::uint8_t AssignAka(RecordWriter& mailer_record, const ms::AddressTable& table,
                       const FidoAddress& address) {
  for (int i = 0; i < table.count; ++i)
    if (mailer_record.Address(table.Entry(i)) == address) return static_cast<std::uint8_t>(i);
  for (int i = 0; i < table.count; ++i) {
    if (mailer_record.Address(table.Entry(i)).zone != 0) continue;
    mailer_record.SetAddress(table.Entry(i), address);
    return static_cast<std::uint8_t>(i);
  }
  return 0;
}

}  // namespace vx
