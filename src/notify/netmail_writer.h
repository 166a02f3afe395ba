#ifndef VX_NOTIFY_NETMAIL_WRITER_H_
#define VX_NOTIFY_NETMAIL_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "notify/message_numbers.h"
#include "notify/message_text.h"
#include "notify/msg_header.h"
#include "notify/msg_id.h"
#include "platform/file_system.h"

namespace vx {

class Frame;

/// The kludge lines that open every message text, CR LF after each.
std::string KludgeBlock(const MessageHeader& header, std::uint32_t serial);

/// Writes one netmail message at a time. The header and the text are
/// gathered in memory and go to the file in one write when the message is
/// closed, into a file that takes its message number only once it is whole
/// (see MessageNumbers), so that neither a failure nor a stop of
/// the program leaves a half message under a message name: a message not
/// closed is removed again. `text` is the memory for the message,
/// kept by the caller from message to message; one writer at a time uses it.
class NetmailWriter {
 public:
  NetmailWriter(Frame& frame, MessageNumbers& numbers, MsgIdSerials& serials, MessageText& text);
  ~NetmailWriter();
  NetmailWriter(const NetmailWriter&) = delete;
  NetmailWriter& operator=(const NetmailWriter&) = delete;

  /// Creates the next message file with `header`. When it cannot be made:
  /// `error_prefix` + its name in light red on the status row, exit 200.
  void CreateMessage(const MessageHeader& header, std::string_view error_prefix,
                     bool release_slice);
  /// The kludge lines, with a fresh MSGID serial.
  void WriteKludges();
  /// One text line; CR LF is added.
  void Line(std::string_view text);
  /// Whole lines, each with its CR LF.
  void Lines(std::string_view text) { text_.Append(text); }
  /// The text so far, for lines put in place directly.
  MessageText& text() { return text_; }

  /// Ends the text with one zero byte, writes the message and closes it; a
  /// write error is the run-time error stop.
  void Close();

  const std::string& path() const { return path_; }

 private:
  /// Closes the file and removes what it left under a name.
  void Discard();
  void Abandon();
  /// Writes the gathered bytes; a failure is the run-time error stop.
  void WriteAll();
  /// The error prefix and the message name on the status row, exit 200.
  [[noreturn]] void FailedCreation();

  Frame& frame_;
  MessageNumbers& numbers_;
  MsgIdSerials& serials_;
  MessageHeader header_;
  std::unique_ptr<File> file_;
  std::string path_;
  std::string name_;  ///< where the file is now (empty: nowhere yet)
  std::string error_prefix_;
  MessageText& text_;
  bool unfinished_ = false;  ///< created and not yet written whole
};

}  // namespace vx

#endif  // VX_NOTIFY_NETMAIL_WRITER_H_
