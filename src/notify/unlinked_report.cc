#include "notify/unlinked_report.h"

#include "common/text.h"
#include "config/area_file.h"
#include "config/echo_config.h"
#include "config/node_file.h"
#include "notify/fido_address_text.h"
#include "notify/netmail_writer.h"
#include "notify/report_lines.h"

namespace vx {

bool AreaAvailable(const AreaBlock& area, const SlotAddress& node, std::uint32_t read_write,
                   std::uint32_t read_only, bool layout_v100) {
  namespace ar = area_record;
  if (area.record.Get(ar::kOptions) & ar::kOptionNotOffered) return false;
  if (area.record.Get(ar::kOptions2) & ar::kOption2NotOffered) return false;
  if (area.Links(node)) return false;
  // 'A' is bit 0; a lower-case letter falls on the bit of its capital.
  const unsigned bit = (unsigned{area.record.Get(ar::kGroup)} - 65u) % 32u;
  const std::uint32_t groups = layout_v100 ? read_write : read_write | read_only;
  return (groups >> bit) & 1u;
}

void WriteUnlinked(NotifyRun& run, const RecordReader& node_record, const MessageHeader& header,
                   AreaPass& areas) {
  namespace nr = node_record;
  const EchoConfig& config = run.config;
  const FidoAddress node = node_record.Address(nr::kAddress);
  const std::uint32_t read_write = node_record.Get(nr::kGroupsReadWrite);
  const std::uint32_t read_only = node_record.Get(nr::kGroupsReadOnly);

  NetmailWriter out(run.frame, run.numbers, run.serials);
  out.CreateMessage(header, "Unable to write unlinked report: ", false);
  out.WriteKludges();
  out.Line("Following are the areas still available for " + AddressWithPoint(node));
  WriteGroupTable(out, config, read_write, read_only);
  WriteAreaHeading(out);

  const SlotAddress wanted = ToSlotAddress(node);
  long count = 0;
  areas.Start();
  AreaBlock area;
  while (areas.Next(&area)) {
    if (!AreaAvailable(area, wanted, read_write, read_only, config.layout_v100)) continue;
    out.Line(AreaLine(run.aka_texts, area));
    ++count;
  }
  out.Line("\rYou still have " + Dec(count) + " areas available to connect.");
  out.Line(TearLine(run.title));
  out.Close();
}

}  // namespace vx
