/*
 * Holds the state that outlives a single node's messages, so that WriteNotify and WriteUnlinked
 * can be called node after node with one NotifyRun. The address texts are made once in the
 * constructor and serve every area line.
 */
#ifndef VX_NOTIFY_NOTIFY_RUN_H_
#define VX_NOTIFY_NOTIFY_RUN_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "notify/area_file_copy.h"
#include "notify/message_numbers.h"
#include "notify/message_text.h"
#include "notify/msg_id.h"
#include "notify/report_lines.h"

namespace vx {

class EchoConfig;
class Frame;

/// What the messages of every node of one run share.
struct NotifyRun {
  NotifyRun(Frame& frame_in, EchoConfig& config_in, std::string title_in, bool unlinked_in,
            MessageNumbers numbers_in, MsgIdSerials serials_in)
      : frame(frame_in),
        config(config_in),
        title(std::move(title_in)),
        unlinked(unlinked_in),
        numbers(std::move(numbers_in)),
        serials(std::move(serials_in)),
        aka_texts(MakeAkaTexts(config_in)),
        area_file(aka_texts) {}

  // The run does not own the frame or the configuration; both must outlive it.
  Frame& frame;
  EchoConfig& config;
  std::string title;
  bool unlinked;  ///< every node also gets the unlinked-areas message
  MessageNumbers numbers;
  MsgIdSerials serials;
  // Must stay declared before area_file: members are initialised in declaration order, and
  // area_file is constructed from this one.
  AkaTexts aka_texts;
  AreaFileCopy area_file;
  MessageText message_text;
};

}  // namespace vx

#endif  // VX_NOTIFY_NOTIFY_RUN_H_
