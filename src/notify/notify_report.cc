/*
 * Writes the netmail that tells one node which options are set for it and which echomail areas it
 * is linked to. WriteNotify opens the area file into the run's AreaFileCopy, writes the option
 * rows, the group table and one line per linked area, and closes the message. In an unlinked run
 * it then passes the same header, under a new subject, and the still open area file to
 * WriteUnlinked. The area file is closed only after that, and the two messages use the run's
 * numbers, serials and message text one after the other.
 */
#include "notify/notify_report.h"

#include <memory>

#include "common/fido_address_text.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "notify/area_pass.h"
#include "notify/msg_date.h"
#include "notify/netmail_writer.h"
#include "notify/report_lines.h"
#include "notify/unlinked_report.h"

namespace vx {
namespace {

constexpr int kAreaFileUnreadable = 200;

namespace nr = node_record;

std::string YesNo(bool set) { return set ? "Yes" : "No"; }

// A mode above 2 leaves the value blank; the row itself is still written.
std::string CompressExtension(std::uint8_t mode) {
  switch (mode) {
    case 0:
      return "0-9";
    case 1:
      return "0-F";
    case 2:
      return "0-Z";
    default:
      return "";
  }
}

std::string CompressionMethod(const EchoConfig& config, std::uint8_t k) {
  // Only methods 0 to 9 have names; any other index shows none.
  if (k >= system_record::kCompressionMethods) return " ";
  RecordReader sys = config.System();
  return sys.Text(system_record::CompressionName(k)) + " " +
         sys.Text(system_record::CompressionText(k));
}

void WriteOptions(NetmailWriter& out, const EchoConfig& config, const RecordReader& node,
                  const std::string& address) {
  const std::uint16_t options = node.Get(nr::kOptions);
  const FidoAddress route = node.Address(nr::kRouteVia);
  out.Line("Following are the options that are set for " + address + " and a list of areas that " +
           address + " is connected to at this system. Please check if everything is correct.");
  out.Line("");
  // A route zone of 0 counts as no route, and the node's own address is shown instead.
  out.Line("Route via             " + (route.zone != 0 ? AddressWithPoint(route) : address));
  // Only the first byte is tested, and the password's text does not go into the message.
  out.Line("Packet password       " + YesNo(node.Byte(nr::kPassword.offset) != 0));
  out.Line("Check password        " + YesNo(options & nr::kOptionCheckPassword));
  out.Line("Remote maintenance    " + YesNo(options & nr::kOptionRemoteMaintenance));
  out.Line("Allow rescan          " + YesNo(options & nr::kOptionAllowRescan));
  out.Line("Forward requests      " + YesNo(options & nr::kOptionForwardRequests));
  // The stored flag means the opposite of the row, hence the negation.
  out.Line("Send notify list      " + YesNo(!(options & nr::kOptionNoNotify)));
  out.Line("Compression method    " + CompressionMethod(config, node.Get(nr::kCompression)));
  // The 1.00, 1.01 and 1.02 layouts get neither of the next two rows. The AreaMgr row further down
  // has its own test because a 1.02 layout does show it.
  const bool old_layout = config.layout_v100 || config.layout_v101 || config.layout_v102;
  if (!old_layout) {
    out.Line("Compress extension    " + CompressExtension(node.Get(nr::kExtensionMode)));
    out.Line("Days to keep mail     " + Dec(node.Get(nr::kDaysToKeep)));
  }
  out.Line("ARCmail compatibility " + YesNo(options & nr::kOptionArcmail));
  // This label is one character shorter than those above, since each status word brings its own
  // leading blank; the AreaMgr label does the same.
  out.Line("Mail archive status  " + MailArchiveStatus(node.Get(nr::kArchiveStatus), options));
  if (!config.layout_v100 && !config.layout_v101)
    out.Line("AreaMgr msg status   " + AreaMgrStatus(node.Get(nr::kAreaMgrStatus), options));
}

}  // namespace

// Direct comes from the option bits and the other words from the status, so " None" needs both to
// be clear. Crash and Hold with the direct option give " Crash Direct Hold"; a nonzero status that
// matches no test gives an empty string.
std::string MailArchiveStatus(std::uint16_t status, std::uint16_t options) {
  const bool direct = options & nr::kOptionArchivesDirect;
  if (status == 0 && !direct) return " None";
  std::string s;
  if (status & nr::kStatusCrash) s += " Crash";
  if (direct) s += " Direct";
  if (status & nr::kStatusHold) s += " Hold";
  // Compared as a whole value, unlike the bit tests above.
  if (status == nr::kStatusRemoved) s += " Removed Entry";
  return s;
}

// Works like MailArchiveStatus but with its own option bit, and puts Direct first: all three
// together give " Direct Crash Hold".
std::string AreaMgrStatus(std::uint16_t status, std::uint16_t options) {
  const bool direct = options & nr::kOptionAreaMgrDirect;
  if (status == 0 && !direct) return " None";
  std::string s;
  if (direct) s += " Direct";
  if (status & nr::kStatusCrash) s += " Crash";
  if (status & nr::kStatusHold) s += " Hold";
  return s;
}

void WriteNotify(NotifyRun& run, const RecordReader& node_record) {
  Frame& frame = run.frame;
  const EchoConfig& config = run.config;
  const std::string area_file = config.config_dir + "AREAFILE.VX";
  std::unique_ptr<File> file;
  // The path opened comes from ConfigFile; area_file serves only the text of the status line.
  if (frame.platform().files.Open(config.ConfigFile("AREAFILE.VX"), OpenMode::kRead, &file) != 0) {
    frame.StatusLine("Unable to read " + area_file, colour::kLightRed);
    frame.SetCursor(1, frame.status_row);
    frame.ShowCursor();
    Halt(kAreaFileUnreadable);
  }
  AreaFileCopy& areas = run.area_file;
  areas.Open(std::move(file));

  MessageHeader header = BuildHeader(config, node_record, "Vexlo Notify list",
                                     FormatMsgDate(frame.platform().clock.Now()));
  {
    // The block ends this writer's life before WriteUnlinked builds another one on the same
    // run.message_text.
    NetmailWriter out(frame, run.numbers, run.serials, run.message_text);
    out.CreateMessage(header, "Unable to write notify: ", true);
    out.WriteKludges();
    const FidoAddress node = node_record.Address(nr::kAddress);
    WriteOptions(out, config, node_record, AddressWithPoint(node));
    WriteGroupTable(out, config, node_record.Get(nr::kGroupsReadWrite),
                    node_record.Get(nr::kGroupsReadOnly));
    WriteAreaHeading(out);

    const SlotAddress wanted = ToSlotAddress(node);
    long count = 0;
    // With a table the linked areas are looked up by address and their lines are ready made.
    // Without one, every area block is read and tested in turn. Both branches must count each line
    // they write, for the total below.
    if (const AreaTable* table = areas.Table()) {
      for (std::uint32_t area : table->LinkedTo(wanted)) {
        out.Lines(table->Line(area));
        ++count;
      }
    } else {
      AreaPass& pass = areas.Pass();
      pass.Start();
      AreaBlock area;
      while (pass.Next(&area)) {
        if (!area.Links(wanted)) continue;
        out.Line(AreaLine(run.aka_texts, area));
        ++count;
      }
    }
    out.Line("\rYou area connected to " + Dec(count) + " Areas.");
    out.Line(TearLine(run.title));
    out.Close();
  }
  if (run.unlinked) {
    // Changed only after the first message is closed; the rest of the header, date included,
    // carries over.
    header.SetSubject("Unlinked echomail areas");
    WriteUnlinked(run, node_record, header, areas);
  }
  areas.Close();
}

}  // namespace vx
