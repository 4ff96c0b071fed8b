// The codeset of the terminal's locale, and how code page 437 is drawn and
// typed in it. A terminal in a UTF-8 locale gets every glyph in UTF-8. Any
// other locale (xterm under it_IT.ISO-8859-1, the C locale) would read the
// bytes of UTF-8 as its own characters, 0x80-0x9F among them as C1 controls
// (an 8-bit CSI, DCS, a Device Attributes query), so each glyph is written
// instead as the codeset's own character where it has one (Latin-1's
// accented letters), else as DEC line drawing (the frames, shades, degree
// sign, plus-minus), else as an ASCII likeness (arrows as < > ^ v, accented
// letters without their accent), else as "?". No glyph then holds a byte
// the terminal reads as a control but the ESC of the line-drawing switch.
// Typed bytes 0xA0-0xFF of a single-byte codeset arrive as their code page
// 437 character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Codeset {
 public:
  // The codeset of LC_ALL, LC_CTYPE or LANG as the C library reads them
  // ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"); a locale the system lacks
  // leaves the terminal as unknown as the C locale does: ASCII.
  static std::string ofLocale();

  // A codeset by its name; one the C library cannot convert to is taken as ASCII.
  explicit Codeset(std::string_view name);

  bool utf8() const { return utf8_; }
  // The bytes that draw code page 437 byte b (0 and 255 as a blank).
  const std::string& glyph(uint8_t b) const { return glyphs_[b]; }
  // A typed byte 0x80-0xFF outside UTF-8: its code page 437 character, 0
  // when it stands for none (a C1 control, a byte of a longer character).
  uint8_t typed(uint8_t b) const { return typed_[b]; }
  // The typed table for the key decoder: nullptr in UTF-8.
  const std::array<uint8_t, 256>* typedTable() const { return utf8_ ? nullptr : &typed_; }

  // Appends glyph(b) to out, leaving out a switch back to ASCII that the
  // glyph would switch away from again at once.
  void appendGlyph(std::string& out, uint8_t b) const;

  // Line drawing on (in a glyph) and off (in a glyph and the leave bytes).
  static constexpr std::string_view kLineDrawing = "\x1b(0";
  static constexpr std::string_view kAscii = "\x1b(B";

 private:
  bool utf8_ = false;
  std::array<std::string, 256> glyphs_;
  std::array<uint8_t, 256> typed_{};
};

}  // namespace pc
