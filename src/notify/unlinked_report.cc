/*
 * Writes the message that lists the areas a node could still link to. It follows the notify
 * message of the same node and relies on the area file being open in the AreaFileCopy. Areas come
 * from the table when there is one, otherwise from a fresh pass over the file filtered by
 * AreaAvailable.
 */
#include "notify/unlinked_report.h"

#include "common/fido_address_text.h"
#include "common/text.h"
#include "config/echo_config.h"
#include "formats/area_file.h"
#include "formats/node_file.h"
#include "notify/netmail_writer.h"
#include "notify/report_lines.h"

namespace vx {

bool AreaAvailable(const AreaBlock& area, const SlotAddress& node, std::uint32_t read_write,
                   std::uint32_t read_only, bool layout_v100) {
  const std::uint32_t bit = area.OfferBit();
  // A zero bit could not match any group anyway; testing it first saves the link lookup.
  if (bit == 0 || area.Links(node)) return false;
  // With read_write 1 and read_only 4, an area whose bit is 4 is available, but not in the 1.00
  // layout, where only the 1 counts.
  const std::uint32_t groups = layout_v100 ? read_write : read_write | read_only;
  return (groups & bit) != 0;
}

void WriteUnlinked(NotifyRun& run, const RecordReader& node_record, const MessageHeader& header,
                   AreaFileCopy& areas) {
  namespace nr = node_record;
  const EchoConfig& config = run.config;
  const FidoAddress node = node_record.Address(nr::kAddress);
  const std::uint32_t read_write = node_record.Get(nr::kGroupsReadWrite);
  const std::uint32_t read_only = node_record.Get(nr::kGroupsReadOnly);

  NetmailWriter out(run.frame, run.numbers, run.serials, run.message_text);
  out.CreateMessage(header, "Unable to write unlinked report: ", false);
  out.WriteKludges();
  out.Line("Following are the areas still available for " + AddressWithPoint(node));
  WriteGroupTable(out, config, read_write, read_only);
  WriteAreaHeading(out);

  const SlotAddress wanted = ToSlotAddress(node);
  long count = 0;
  if (const AreaTable* table = areas.Table()) {
    // The same group rule as in AreaAvailable; change both together, or the two branches will list
    // different areas.
    const std::uint32_t groups = config.layout_v100 ? read_write : read_write | read_only;
    // Over a thousand lines per message: each copied in place in one piece.
    MessageText& text = out.text();
    table->ForEachUnlinked(groups, table->LinkedTo(wanted), [&](std::uint32_t area) {
      // Room is asked for before each copy, and Advance then takes in what CopyLine returned, so
      // that the next line follows this one.
      text.Advance(table->CopyLine(area, text.Room(AreaTable::kLineCopy)));
      ++count;
    });
  } else {
    AreaPass& pass = areas.Pass();
    // The notify message may already have run this pass to its end, so it has to be started again.
    pass.Start();
    AreaBlock area;
    while (pass.Next(&area)) {
      if (!AreaAvailable(area, wanted, read_write, read_only, config.layout_v100)) continue;
      out.Line(AreaLine(run.aka_texts, area));
      ++count;
    }
  }
  out.Line("\rYou still have " + Dec(count) + " areas available to connect.");
  out.Line(TearLine(run.title));
  out.Close();
}

}  // namespace vx
