// The two encodings an author meets: the UTF-8 an editor writes, with LF
// line ends, and the code page 437 with CR LF that the viewers read. The
// conversion refuses what the card text cannot hold, saying where it is and
// what to write instead; the check tells a card text that was never
// converted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace authoring {

// A character of the source that code page 437 lacks, or bytes that are no
// UTF-8 at all (code 0).
struct Unconvertible {
  int64_t line = 0;    // from 1
  int64_t column = 0;  // in characters, from 1
  char32_t code = 0;
  std::string bytes;  // as they stand in the source
};

struct Conversion {
  std::string text;  // CP437, every line ending in CR LF; empty when refused
  std::vector<Unconvertible> refused;
};

// UTF-8 lines ending in LF or CR LF, the last one with no line end too,
// become CP437 lines ending in CR LF. A byte-order mark at the start is
// dropped. With any character refused, no text.
Conversion convertSource(std::string_view utf8);

// The character's number as Unicode writes it: "U+00C8".
std::string codeName(char32_t code);

// What to write instead of a character code page 437 lacks, CP437: "\"\x90\"
// o \"E'\"" for U+00C8; empty when there is nothing to propose.
std::string replacementFor(char32_t code);

// The message for a refused character, UTF-8 that holds no control: the
// character as written and its number (only the number for one nobody sees
// or that moves text around), and what to write instead.
std::string refusalText(const Unconvertible& u);

// A card text that is still UTF-8: the whole text decodes as UTF-8 and
// holds characters past ASCII.
struct Utf8Text {
  int64_t line = 0;   // of the first character past ASCII, from 1
  std::string bytes;  // its bytes, which a viewer shows as CP437 glyphs
  char32_t code = 0;  // the character they stand for
  int64_t count = 0;  // characters past ASCII in the text
};
std::optional<Utf8Text> unconvertedUtf8(std::string_view text);
// Whether the whole text decodes as UTF-8 (ASCII alone does too).
bool decodesAsUtf8(std::string_view text);

// What to do with a card text NAME.TXT (CP437) that is still an editor's
// file: keep it as a source of its own name and make the text anew.
// "rinominalo storia-utf8.txt e rifai il testo: cardbuild storia-utf8.txt
// STORIA", the folder part kept.
std::string remakeAdvice(std::string_view textName);

}  // namespace authoring
