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
  auto it = std::lower_bound(m.begin(), m.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it != m.end() && it->first == c) return it->second;
  return -1;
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
    auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    int len = (b >= 0xF0 && b < 0xF8) ? 4 : (b >= 0xE0) ? 3 : (b >= 0xC0) ? 2 : 0;
    if (b >= 0xF8) len = 0;
    char32_t c = 0;
    bool ok = len > 0 && i + len <= s.size();
    if (ok) {
      c = b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        auto cb = static_cast<uint8_t>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = (c << 6) | (cb & 0x3F);
      }
    }
    if (!ok) {
      out.push_back('?');
      ++i;
      continue;
    }
    int m = unicodeToCp437(c);
    out.push_back(m < 0 ? '?' : static_cast<char>(m));
    i += len;
  }
  return out;
}

}  // namespace pc
