// The notify tool's command line: the address text and the keywords, then
// the wildcard selection over a few addresses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fido_address_text.h"
#include "notify/command_line.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FidoAddress a = ParseAddress(text);
  // Both text forms read back as the same address.
  if (ParseAddress(AddressWithPoint(a)) != a) __builtin_trap();
  if (ParseAddress(AddrToStr(a)) != a) __builtin_trap();

  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) arguments.emplace_back(text.substr(start, i - start));
  }
  const NotifyCommand command = ReadCommandLine(arguments);
  if (command.usage) return 0;
  const FidoAddress entries[] = {a, command.target, {2, 280, 100, 0}, {0, 0, 0, 0}, {-1, -1, -1, -1}};
  for (const FidoAddress& entry : entries) WildcardSelects(command.target, entry);
  // A wildcard target is one of the nodes it selects.
  const FidoAddress& t = command.target;
  if (t.zone == 0 || t.net == 0 || t.node == 0 || t.point == 0) {
    if (!WildcardSelects(t, t)) __builtin_trap();
  }
  return 0;
}
