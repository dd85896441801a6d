#include "machine/quote.h"

#include <cstdint>

namespace machine {
namespace {

// Length of the UTF-8 character at the start of s (2..4) when it is well
// formed and printable, else 0. ASCII is handled by the caller.
size_t PrintableUtf8(std::string_view s) {
  const auto b = [&](size_t i) { return uint8_t(s[i]); };
  const uint8_t lead = b(0);
  size_t n = 0;
  uint32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3Fu);
  }
  const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < lowest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // The C1 controls: some terminals act on them as on ESC sequences.
  if (cp <= 0x9F) return 0;
  return n;
}

// The next piece of the escaped value at s, and the characters it shows.
std::string_view NextPiece(std::string_view s, char (&escape)[5], size_t& shown) {
  const uint8_t c = uint8_t(s[0]);
  if (c >= 0x20 && c < 0x7F) {
    shown = 1;
    return s.substr(0, 1);
  }
  if (const size_t n = c >= 0x80 ? PrintableUtf8(s) : 0) {
    shown = 1;
    return s.substr(0, n);
  }
  static const char kHex[] = "0123456789abcdef";
  escape[0] = '\\', escape[1] = 'x', escape[2] = kHex[c >> 4], escape[3] = kHex[c & 15];
  shown = 4;
  return {escape, 4};
}

std::string Escape(std::string_view value, bool& cut) {
  std::string out;
  size_t shown = 0;
  cut = false;
  while (!value.empty()) {
    char escape[5];
    size_t width = 0;
    const std::string_view piece = NextPiece(value, escape, width);
    if (shown + width > kQuotedChars) {
      cut = true;
      break;
    }
    out += piece;
    shown += width;
    // An escape stands for one byte; a printable character for its bytes.
    value.remove_prefix(width == 4 ? 1 : piece.size());
  }
  return out;
}

}  // namespace

std::string EscapeValue(std::string_view value) {
  bool cut = false;
  std::string out = Escape(value, cut);
  return cut ? out + "..." : out;
}

std::string QuoteValue(std::string_view value, char quote) {
  bool cut = false;
  std::string out = quote + Escape(value, cut) + quote;
  return cut ? out + "..." : out;
}

}  // namespace machine
