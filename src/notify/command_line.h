#ifndef VX_NOTIFY_COMMAND_LINE_H_
#define VX_NOTIFY_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "common/fido_address.h"

namespace vx {

/// What the command line asks for.
struct NotifyCommand {
  bool usage = false;        ///< show the usage text and stop
  std::string address_text;  ///< the non-keyword arguments joined, trimmed
  FidoAddress target;
  bool unlinked = false;   ///< UNLINKED or U
  bool list_only = false;  ///< LIST or L
};

NotifyCommand ReadCommandLine(const std::vector<std::string>& arguments);

/// True when `entry` is one of the nodes that a wildcard run for `target`
/// processes: the first part of the target that is 0 and the parts after it
/// match anything.
bool WildcardSelects(const FidoAddress& target, const FidoAddress& entry);

}  // namespace vx

#endif  // VX_NOTIFY_COMMAND_LINE_H_
