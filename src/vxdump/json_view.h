#ifndef VX_VXDUMP_JSON_VIEW_H_
#define VX_VXDUMP_JSON_VIEW_H_

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/fido_address.h"
#include "vxdump/dump_format.h"
#include "vxdump/printer.h"
#include "vxdump/source.h"

/// The JSON view of vxdump: the facts of the text view as one document per
/// file, for scripts. Field names are listed in vxdump(1); keep them stable.
namespace vx::dump {

/// Keeps the fields in the order they are set, as the manual lists them.
using Json = nlohmann::ordered_json;

/// The document of one file: "file", "format", "size", the format's own
/// fields, then "warnings" (the text view's warning texts).
Json JsonDocument(Format format, const Source& source);

/// The format's own fields; each reads only `source` and the files beside it.
Json JsonSetupVx(const Source& source);
Json JsonAreaFile(const Source& source);
Json JsonAreaIndex(const Source& source);
Json JsonNodeFile(const Source& source);
Json JsonNodeIndex(const Source& source);
Json JsonStoredMsg(const Source& source);
Json JsonMessagesRa(const Source& source);
Json JsonConfigRa(const Source& source);
Json JsonFolderFd(const Source& source);
Json JsonImFolder(const Source& source);
Json JsonSetupFd(const Source& source);
Json JsonFdSys(const Source& source);

/// Appends the fields of the object `from` to `into`.
void JsonMerge(Json& into, Json from);

/// Code page 437 text as UTF-8; control bytes stay the characters they
/// are (JSON escapes them), unlike the ^X of the text view.
std::string JsonText(std::string_view raw);
/// Bytes as lower-case hex digits, two per byte.
std::string JsonHex(std::string_view raw);
/// {"zone", "net", "node", "point"}.
Json JsonAddress(const FidoAddress& address);

/// {"value": the word, "names": the names of its set bits, unnamed ones as
/// "bit 0x0200"}, the names as in the text view.
template <std::size_t N>
Json JsonBits(std::uint32_t value, int digits, const BitName (&names)[N]) {
  Json list = Json::array();
  std::uint32_t rest = value;
  for (const BitName& n : names) {
    if ((value & n.bit) == 0) continue;
    list.push_back(n.name);
    rest &= ~n.bit;
  }
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
    if (rest & bit) list.push_back("bit " + Hex(bit, digits));
  return Json{{"value", value}, {"names", std::move(list)}};
}

/// {"value": the set, "letters": "ACZ"}; bits above Z only in the value.
Json JsonGroups(std::uint32_t set);

}  // namespace vx::dump

#endif  // VX_VXDUMP_JSON_VIEW_H_
