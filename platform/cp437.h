// Code page 437, the PC character set. Inside the toolkit every text is CP437
// bytes; these convert at the edges (terminal, window, file names, arguments).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace pc {

// The glyph of a byte as a Unicode code point; 0 gives a blank.
char32_t cp437ToUnicode(uint8_t b);
// The byte whose glyph is c, or -1 when CP437 has none. ASCII maps to itself.
int unicodeToCp437(char32_t c);

std::string cp437ToUtf8(std::string_view cp437);
// Characters with no CP437 form, and malformed UTF-8, become '?'.
std::string utf8ToCp437(std::string_view utf8);

}  // namespace pc
