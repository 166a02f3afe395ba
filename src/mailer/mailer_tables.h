#ifndef VX_MAILER_MAILER_TABLES_H_
#define VX_MAILER_MAILER_TABLES_H_

#include <cstdint>
#include <string_view>

#include "common/fido_address.h"
#include "common/record.h"
#include "formats/mailer_system.h"

namespace vx {

class EchoConfig;

/// Copies the 20 origin lines of SETUP.VX, 61 bytes each as they stand,
/// over the mailer's origin-line table; empty lines empty their slot.
void CopyOriginLines(const EchoConfig& config, RecordWriter& mailer_record);

/// The 0-based slot index of an area's own origin line (61 bytes): the
/// first slot whose 61 bytes equal it, else the first empty slot, which
/// receives it. An empty line, or a full table without it, gives 0 and
/// changes nothing.
std::uint8_t AssignOrigin(RecordWriter& mailer_record, std::string_view line);

/// The origin index of an area: its own line through AssignOrigin for
/// origin number 0, the slot SETUP.VX line n was copied into for n = 1..20.
std::uint8_t OriginIndex(RecordWriter& mailer_record, const RecordReader& area);

/// The position of `address` in `table`: an equal entry, else the first
/// free one (which receives it), else 0.
std::uint8_t AssignAka(RecordWriter& mailer_record, const mailer_system::AddressTable& table,
                       const FidoAddress& address);

}  // namespace vx

#endif  // VX_MAILER_MAILER_TABLES_H_
