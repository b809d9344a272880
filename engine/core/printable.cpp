#include "engine/core/printable.h"

#include <cstdint>

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b = byte(0);
  std::size_t n = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b == 0xE0) n = 3, low = 0xA0;
  else if (b == 0xED) n = 3, high = 0x9F;
  else if (b >= 0xE1 && b <= 0xEF) n = 3;
  else if (b == 0xF0) n = 4, low = 0x90;
  else if (b == 0xF4) n = 4, high = 0x8F;
  else if (b >= 0xF1 && b <= 0xF3) n = 4;
  if (n == 0 || s.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  // C1 controls (U+0080 to U+009F) act on a terminal as the C0 ones do.
  if (b == 0xC2 && byte(1) <= 0x9F) return 0;
  return n;
}

}  // namespace

std::string printable(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto b = static_cast<std::uint8_t>(text.front());
    const std::size_t n = b >= 0x20 && b < 0x7F ? 1 : b >= 0x80 ? sequenceLength(text) : 0;
    if (n > 0) {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
      continue;
    }
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace engine
