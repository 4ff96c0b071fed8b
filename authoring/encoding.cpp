/*
 * Turns UTF-8 source text into the CP437, CR LF text the viewers read, and recognises text that
 * never went through that step. Conversion is one pass over the bytes that collects each refused
 * character with its line and column instead of stopping at the first, and hands out text only
 * when that collection is empty. The message side takes one such record, works out why the
 * character was refused and adds a replacement from a fixed table. The table is CP437 while the
 * messages are UTF-8, so its pieces are converted before they are joined.
 */
#include "authoring/encoding.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace authoring {

namespace {

// Glyphs whose byte is part of the text's own structure: a line feed, the
// carriage return before it, the Ctrl-Z that ends the text. Written into a
// card they would cut it, so they are refused like a missing character.
bool structural(int byte) {
  return byte == '\n' || byte == '\r' || byte == 0x1A;
}

// Characters nobody sees, or that move the text around on a terminal: named
// by their number alone, never printed.
bool invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

// Pads to four digits and grows past them when needed: U+00C8, U+1F600. Even eight digits, with
// the prefix and the final NUL, take 11 of the 16 bytes.
std::string codeName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// A code with no row gives an empty string, which refusalText takes as nothing to propose.
std::string replacementFor(char32_t c) {
  struct Row {
    char32_t code;
    const char* instead;  // CP437, alternatives joined by " o "
  };
  // Italian first: a capital with an accent CP437 lacks is written with the
  // apostrophe (E' for \xC8), or as the one accented capital it has, \x90.
  static constexpr Row kRows[] = {
      {0xC0, "\"A'\""},
      {0xC1, "\"A'\""},
      {0xC2, "\"A\""},
      {0xC3, "\"A\""},
      {0xC8, "\"\x90\" o \"E'\""},
      {0xCA, "\"\x90\" o \"E\""},
      {0xCB, "\"\x90\" o \"E\""},
      {0xCC, "\"I'\""},
      {0xCD, "\"I'\""},
      {0xCE, "\"I\""},
      {0xCF, "\"I\""},
      {0xD2, "\"O'\""},
      {0xD3, "\"O'\""},
      {0xD4, "\"O\""},
      {0xD5, "\"O\""},
      {0xD8, "\"O\""},
      {0xD9, "\"U'\""},
      {0xDA, "\"U'\""},
      {0xDB, "\"U\""},
      {0xDD, "\"Y\""},
      {0xE3, "\"a\""},
      {0xF5, "\"o\""},
      {0xF8, "\"o\""},
      {0xFD, "\"y\""},
      {0xD0, "\"D\""},
      {0xF0, "\"d\""},
      {0xDE, "\"Th\""},
      {0xFE, "\"th\""},
      {0x152, "\"OE\""},
      {0x153, "\"oe\""},
      {0x160, "\"S\""},
      {0x161, "\"s\""},
      {0x17D, "\"Z\""},
      {0x17E, "\"z\""},
      {0x178, "\"Y\""},
      {0xB4, "\"'\""},
      {0x2018, "\"'\""},
      {0x2019, "\"'\""},
      {0x201A, "\"'\""},
      {0x2032, "\"'\""},
      {0x201C, "'\"'"},
      {0x201D, "'\"'"},
      {0x201E, "'\"'"},
      {0x2033, "'\"'"},
      {0x2039, "\"<\""},
      {0x203A, "\">\""},
      {0x2010, "\"-\""},
      {0x2011, "\"-\""},
      {0x2012, "\"-\""},
      {0x2013, "\"-\""},
      {0x2014, "\"-\" o \"--\""},
      {0x2212, "\"-\""},
      {0x2026, "\"...\""},
      {0x20AC, "\"EUR\""},
      {0xA9, "\"(c)\""},
      {0xAE, "\"(R)\""},
      {0x2122, "\"TM\""},
      {0xD7, "\"x\""},
      {0x2192, "\"/D\", il codice di formato della freccia"},
  };
  for (const Row& r : kRows)
    if (r.code == c) return r.instead;
  return {};
}

std::string refusalText(const Unconvertible& u) {
  using pc::cp437ToUtf8;
  // Code 0 means the bytes did not decode, so there is no character to name; they are listed in
  // hex instead, as in "C3 28".
  if (u.code == 0) {
    std::string hex;
    for (char ch : u.bytes) {
      // Exactly room for a space, two digits and the NUL. The cast through unsigned char below
      // keeps it so: a negative char would be sign-extended and print eight digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%s%02X", hex.empty() ? "" : " ",
                    static_cast<unsigned>(static_cast<unsigned char>(ch)));
      hex += buf;
    }
    return cp437ToUtf8("i byte " + hex +
                       " non sono UTF-8: salva il sorgente in UTF-8 (\x8a forse gi\x85 un testo "
                       "in codice 437, o in Latin-1?)");
  }
  // u.bytes is already UTF-8 and is joined as it stands. Passing it through cp437ToUtf8 like the
  // literals would turn each of its bytes into a glyph of its own.
  std::string text =
      invisible(u.code) ? codeName(u.code) : "\"" + u.bytes + "\" (" + codeName(u.code) + ")";
  // 0x1A is tested before structural(), which accepts it too and would give the line-end message
  // instead.
  const int byte = pc::unicodeToCp437(u.code);
  if (byte == 0x1A)
    text += cp437ToUtf8(" \x8a nel codice 437 il Ctrl-Z che chiude il testo");
  else if (byte >= 0 && structural(byte))
    text += cp437ToUtf8(" \x8a nel codice 437 un byte di fine riga");
  else
    text += cp437ToUtf8(" non c'\x8a nel codice 437 dei visori");
  if (std::string instead = replacementFor(u.code); !instead.empty())
    text += cp437ToUtf8(": scrivi " + instead);
  return text;
}

Conversion convertSource(std::string_view in) {
  Conversion out;
  std::string text;
  text.reserve(in.size() + in.size() / 16);
  // Dropped before counting starts, so the first character of the text is still column 1.
  if (in.substr(0, 3) == "\xEF\xBB\xBF") in.remove_prefix(3);
  int64_t line = 1, column = 1;
  for (size_t i = 0; i < in.size();) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead == '\n') {
      text += "\r\n";
      ++line;
      column = 1;
      ++i;
      continue;
    }
    // Without this a CR LF source line would end in CR CR LF, since the LF branch writes a CR of
    // its own.
    if (lead == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      ++i;  // the LF writes the line end
      continue;
    }
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++column;
      ++i;
      continue;
    }
    const pc::Utf8Char c = pc::decodeUtf8(in.substr(i));
    const auto length = static_cast<size_t>(c.length);
    const int byte = c.state == pc::Utf8Char::State::kValid ? pc::unicodeToCp437(c.code) : -1;
    // Glyphs that sit in the control range are kept as their byte: U+2190 becomes 0x1B. U+2192
    // would become 0x1A and end the text, so it is refused.
    if (byte >= 0x80 || (byte >= 0 && !structural(byte))) {
      text += static_cast<char>(byte);
    } else {
      Unconvertible u;
      u.line = line;
      u.column = column;
      u.code = c.state == pc::Utf8Char::State::kValid ? c.code : 0;
      u.bytes = std::string(in.substr(i, length));
      out.refused.push_back(std::move(u));
    }
    // A refused character takes one column like any other and the scan goes on, so a single call
    // lists them all.
    ++column;
    i += length;
  }
  // Completes a last line that has no line end; an empty source stays empty.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  if (out.refused.empty()) out.text = std::move(text);
  return out;
}

bool decodesAsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const pc::Utf8Char c = pc::decodeUtf8(text.substr(i));
    if (c.state != pc::Utf8Char::State::kValid) return false;
    i += static_cast<size_t>(c.length);
  }
  return true;
}

// For "A/STORIA.TXT" the base is "A/STORIA" and the source "A/storia-utf8.txt": lower case starts
// after the last slash, leaving the folder as typed.
std::string remakeAdvice(std::string_view textName) {
  std::string_view base = textName;
  if (base.size() > 4 && base.substr(base.size() - 4) == ".TXT") base.remove_suffix(4);
  const size_t slash = base.find_last_of("/\\");
  const size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  std::string source(base);
  for (size_t i = from; i < source.size(); ++i)
    if (source[i] >= 'A' && source[i] <= 'Z') source[i] = static_cast<char>(source[i] + 32);
  source += "-utf8.txt";
  return "rinominalo " + source + " e rifai il testo: cardbuild " + source + " " +
         std::string(base);
}

// One sequence that does not decode, anywhere, settles it as not UTF-8, even after valid ones: a
// CP437 0x8A followed by a space is enough. Plain ASCII gives nullopt too, as it reads the same in
// both encodings.
std::optional<Utf8Text> unconvertedUtf8(std::string_view text) {
  Utf8Text found;
  int64_t line = 1;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      // The line number freezes at the first character past ASCII; after that only the count goes
      // on.
      if (lead == '\n' && found.count == 0) ++line;
      ++i;
      continue;
    }
    const pc::Utf8Char c = pc::decodeUtf8(text.substr(i));
    if (c.state != pc::Utf8Char::State::kValid) return std::nullopt;
    if (found.count++ == 0) {
      found.line = line;
      found.bytes = std::string(text.substr(i, static_cast<size_t>(c.length)));
      found.code = c.code;
    }
    i += static_cast<size_t>(c.length);
  }
  if (found.count == 0) return std::nullopt;
  return found;
}

}  // namespace authoring
