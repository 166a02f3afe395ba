/*
 * Sends screen rows to a sink as lines without colour. Finish shares FinalText with signal
 * handlers, so the closing text is built in a caller's buffer alone.
 */
#include "platform/plain_renderer.h"

#include <cstring>

namespace vx {

PlainRenderer::PlainRenderer(Sink sink) : sink_(std::move(sink)) {
  // The character table is built on first use, which a signal handler
  // must not be.
  Cp437ToUtf8(0);
}

void PlainRenderer::ScrolledUp(const Screen&, const ScreenRow& lost) {
  sink_(Screen::RowText(lost) + "\n");
}

std::size_t PlainRenderer::FinalText(const Screen& screen, char* buffer) {
  std::size_t size = 0;
  const int last = screen.LastUsedRow();
  for (int row = 0; row <= last; ++row) {
    int used = kScreenColumns;
    while (used > 0) {
      // Only the low byte is the character, so a coloured blank such as 0x4F20 is trimmed too.
      const auto c = static_cast<std::uint8_t>(screen.At(used - 1, row) & 0xFF);
      if (c != 0x00 && c != 0x20) break;
      --used;
    }
    for (int column = 0; column < used; ++column) {
      const std::string_view glyph = Cp437ToUtf8(static_cast<std::uint8_t>(screen.At(column, row) & 0xFF));
      std::memcpy(buffer + size, glyph.data(), glyph.size());
      size += glyph.size();
    }
    // An empty row still gives its LF; no NUL ends the text, so callers need the returned length.
    buffer[size++] = '\n';
  }
  return size;
}

void PlainRenderer::Finish(const Screen& screen) {
  char text[kFinalTextRoom];
  const std::size_t size = FinalText(screen, text);
  if (size > 0) sink_(std::string_view(text, size));
}

}  // namespace vx
