// UTF-8, the encoding of everything that comes from outside as text: command
// tails, file names, the bytes a terminal or a pipe sends, window text input.
// One rule for all of them: a character is the shortest form of a code point
// up to 10FFFF that is not a surrogate. Lead bytes C0, C1 and F5..FF never
// start one, so an overlong "C1 81" is no "A".
#pragma once

#include <string>
#include <string_view>

namespace pc {

struct Utf8Char {
  enum class State {
    kValid,      // `code` is the character, `length` bytes long
    kTruncated,  // the bytes are a sound start that needs more of them
    kInvalid,    // no character starts here; `length` bytes belong to the broken one
  };
  State state = State::kInvalid;
  char32_t code = 0;
  int length = 0;
};

// The character at the start of `bytes` (not empty). An invalid one is as
// long as its lead and the continuation bytes that still fitted, at least 1:
// the byte that broke it may start the next character.
Utf8Char decodeUtf8(std::string_view bytes);

// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, char32_t c);

}  // namespace pc
