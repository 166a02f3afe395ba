#include "notify/netmail_writer.h"

#include "common/fido_address_text.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "formats/node_file.h"
#include "notify/msg_date.h"

namespace vx {
namespace {

constexpr std::uint16_t kWriteLocation = 0x0311;
constexpr std::uint16_t kCloseLocation = 0x0312;
constexpr int kFailedCreation = 200;

}  // namespace

std::string KludgeBlock(const MessageHeader& header, std::uint32_t serial) {
  auto kludge = [](std::string_view line) { return "\x01" + std::string(line) + "\r\n"; };
  auto part = [](std::int16_t value) { return Dec(static_cast<std::uint16_t>(value)); };
  std::string s = kludge("PID: VX-NOT");
  s += MakeMsgId(header.aka, serial) + "\r\n";
  s += kludge("INTL " + AddressWithoutPoint(header.node) + " " + AddressWithoutPoint(header.aka));
  if (header.node.point != 0) s += kludge("TOPT " + part(header.node.point));
  if (header.node_options & node_record::kOptionAreaMgrDirect) s += kludge("FLAGS DIR");
  if (header.aka.point != 0) s += kludge("FMPT " + part(header.aka.point));
  return s;
}

NetmailWriter::NetmailWriter(Frame& frame, MessageNumbers& numbers, MsgIdSerials& serials,
                             MessageText& text)
    : frame_(frame), numbers_(numbers), serials_(serials), text_(text) {
  text_.Clear();
}

NetmailWriter::~NetmailWriter() { Abandon(); }

void NetmailWriter::CreateMessage(const MessageHeader& header, std::string_view error_prefix,
                                  bool release_slice) {
  Abandon();
  error_prefix_ = error_prefix;
  if (numbers_.Open(&file_, &name_, &path_) != 0) FailedCreation();
  unfinished_ = true;
  if (release_slice) frame_.ReleaseTimeSlice();
  header_ = header;
  text_.Clear();
  text_.Append(
      std::string_view(reinterpret_cast<const char*>(header.bytes.data()), header.bytes.size()));
}

void NetmailWriter::FailedCreation() {
  Abandon();
  frame_.WriteLine(frame_.status_row, error_prefix_ + path_, colour::kLightRed);
  frame_.SetCursor(1, frame_.status_row);
  frame_.ShowCursor();
  Halt(kFailedCreation);
}

void NetmailWriter::WriteKludges() {
  const std::uint32_t clock = SecondsSince1970(frame_.platform().clock.Now());
  text_.Append(KludgeBlock(header_, serials_.Next(header_.aka, clock)));
}

void NetmailWriter::Line(std::string_view text) {
  text_.Append(text);
  text_.Append("\r\n");
}

void NetmailWriter::WriteAll() {
  std::size_t put = 0;
  const std::string_view text = text_.view();
  int code = file_->Write(text.data(), text.size(), &put);
  if (code == 0 && put != text.size()) code = dos_error::kDiskWrite;
  if (code != 0) {
    Abandon();
    RuntimeError(code, kWriteLocation);
  }
}

void NetmailWriter::Close() {
  if (!unfinished_) return;
  // One zero after the last line: readers that stop at the zero never run
  // past the text.
  text_.Append(std::string_view("\0", 1));
  // The message takes its number only once it is whole. Nothing is synced
  // for that: the system keeps the written bytes whatever stops the
  // program; only a crash of the machine could lose them.
  for (;;) {
    WriteAll();
    const int code = numbers_.Publish(*file_, name_, &path_);
    if (code == 0) break;
    if (code != dos_error::kNotSupported) FailedCreation();
    // Written again in the next way this file system offers.
    Discard();
    if (numbers_.Open(&file_, &name_, &path_) != 0) FailedCreation();
  }
  name_ = path_;
  const int code = file_->Close();
  if (code != 0) {
    file_.reset();
    Abandon();
    RuntimeError(code, kCloseLocation);
  }
  file_.reset();
  unfinished_ = false;
  name_.clear();
  text_.Clear();
}

void NetmailWriter::Discard() {
  if (file_) {
    CloseUnchecked(*file_);
    file_.reset();
  }
  // On the way to a stop of its own: nothing better to do if this fails.
  if (unfinished_ && !name_.empty()) (void)frame_.platform().files.Remove(name_);
  name_.clear();
}

void NetmailWriter::Abandon() {
  Discard();
  unfinished_ = false;
  text_.Clear();
}

}  // namespace vx
