/*
 * Decodes one character at a time from the front of a byte string, and encodes one code point onto
 * the end of another. The decoder starts from an invalid result and fills in `code` only once the
 * last byte has fitted, so its early returns leave `code` at 0.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace pc {

Utf8Char decodeUtf8(std::string_view bytes) {
  Utf8Char r;
  if (bytes.empty()) return r;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  r.length = 1;
  if (lead < 0x80) {
    r.state = Utf8Char::State::kValid;
    r.code = lead;
    return r;
  }
  int more;
  // The range of the second byte is what refuses overlong forms (after E0
  // and F0), surrogates (after ED) and code points past 10FFFF (after F4).
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return r;
  }
  // The mask keeps the lead's payload bits: 1F, 0F or 07 for 1, 2 or 3 more bytes. E2 82 AC gives
  // 2, then 82, then 20AC.
  char32_t code = lead & (0x3F >> more);
  for (int i = 1; i <= more; ++i) {
    if (static_cast<size_t>(i) >= bytes.size()) {
      r.state = Utf8Char::State::kTruncated;
      return r;
    }
    const auto b = static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    // E2 82 41 stops here with length 2, leaving 41 to be decoded next.
    if (b < low || b > high) return r;
    // Only the second byte has a narrowed range.
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (b & 0x3F);
    r.length = i + 1;
  }
  r.state = Utf8Char::State::kValid;
  r.code = code;
  return r;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace pc
