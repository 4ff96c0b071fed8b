/*
 * Converts text between CP437 bytes and Unicode through one 256-entry table. Going out, a byte
 * indexes the table; coming back, a code point from 128 up is found by binary search in a sorted
 * copy, built on first use. ASCII other than byte 0 passes through both string functions
 * unchanged.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pc {
namespace {

constexpr std::array<char32_t, 256> kTable = {
#include "platform/cp437_table.inc"
};

struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 256> map{};
  Reverse() {
    for (int b = 0; b < 256; ++b) map[b] = {kTable[b], static_cast<uint8_t>(b)};
    std::sort(map.begin(), map.end());
  }
};

const Reverse& reverse() {
  static const Reverse r;
  return r;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t b) {
  return b == 0 ? U' ' : kTable[b];
}

int unicodeToCp437(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  const auto& m = reverse().map;
  // Pairs sort by code point, then byte, so the 0 makes the search land on the lowest byte with
  // that glyph.
  auto it = std::lower_bound(m.begin(), m.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it != m.end() && it->first == c) return it->second;
  return -1;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80 && b != 0) {
      out.push_back(ch);  // ASCII, control bytes included: names and tails keep them
    } else {
      appendUtf8(out, cp437ToUnicode(b));
    }
  }
  return out;
}

std::string utf8ToCp437(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    Utf8Char c = decodeUtf8(s.substr(i));
    if (c.state != Utf8Char::State::kValid) {
      out.push_back('?');
      // Skips a single byte, so decoding is tried again at the very next one.
      ++i;
      continue;
    }
    int m = unicodeToCp437(c.code);
    out.push_back(m < 0 ? '?' : static_cast<char>(m));
    i += static_cast<size_t>(c.length);
  }
  return out;
}

}  // namespace pc
