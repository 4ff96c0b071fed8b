#include "platform/term/codeset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include "platform/cp437.h"
#include "platform/term/terminal.h"
#include "platform/utf8.h"

namespace pc {
namespace {

// DEC line drawing (ESC ( 0) for the code page 437 glyphs it has a shape
// for: single, double and mixed frame pieces alike, since it has only
// single lines; the shades; and a few signs.
constexpr struct {
  uint8_t cp437;
  char dec;
} kDecShapes[] = {
    {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'},
    {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'},
    {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'},
    {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'},
    {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0x1C, 'm'},  // ∟
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, 'a'},                            // shades, block
    {0x04, '`'},                                                                   // ♦
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},  // ° ± ≤ ≥ π £
    {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'},                                         // • ∙ ·
};

// ASCII likenesses: the arrows and pointers, and the letters of 0x80-0xA5
// without their accents.
constexpr struct {
  uint8_t cp437;
  char ascii;
} kLikeness[] = {
    {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x1E, '^'}, {0x1F, 'v'},
    {0x10, '>'}, {0x11, '<'}, {0x12, '|'}, {0x17, '|'}, {0x1D, '-'}, {0x09, 'o'},
    {0xF6, '/'}, {0xFE, '#'}, {0xFD, '2'}, {0xAE, '<'}, {0xAF, '>'},
};
constexpr std::string_view kUnaccented = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";  // 0x80-0xA5

bool isUtf8(std::string_view name) {
  std::string n;
  for (char c : name)
    if (c != '-' && c != '_') n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return n == "UTF8";
}

// What a terminal in this codeset shows as a character, nothing it reads
// as a control: printable ASCII and 0xA0-0xFF.
bool drawable(std::string_view bytes) {
  if (bytes.empty()) return false;
  for (unsigned char c : bytes)
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  return true;
}

// iconv of one short text; false when it cannot be converted whole.
bool convert(iconv_t cd, std::string_view in, std::string* out) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* inp = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outp = buf;
  size_t outLeft = sizeof buf;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
    return false;
  // The shift back to the initial state, for a stateful codeset.
  if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) return false;
  out->assign(buf, static_cast<size_t>(outp - buf));
  return true;
}

}  // namespace

std::string Codeset::ofLocale() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
  // Asked through the thread's locale: a program linked with the C library
  // inside gets from nl_langinfo_l the thread's codeset, not loc's.
  const locale_t old = uselocale(loc);
  std::string name = nl_langinfo(CODESET);
  uselocale(old);
  freelocale(loc);
  return name;
}

Codeset::Codeset(std::string_view name) : utf8_(isUtf8(name)) {
  if (utf8_) {
    for (int b = 0; b < 256; ++b) glyphs_[b] = glyphUtf8(static_cast<uint8_t>(b));
    return;
  }
  const std::string n(name);
  iconv_t toCodeset = iconv_open(n.c_str(), "UTF-8");
  iconv_t fromCodeset = iconv_open("UTF-8", n.c_str());
  for (int b = 0; b < 256; ++b) {
    std::string& g = glyphs_[b];
    if (b == 0 || b == 255) {
      g = " ";
    } else if (b >= 0x20 && b < 0x7F) {
      g = std::string(1, static_cast<char>(b));
    } else if (std::string mine;
               convert(toCodeset, glyphUtf8(static_cast<uint8_t>(b)), &mine) && drawable(mine)) {
      g = mine;
    }
  }
  for (const auto& d : kDecShapes)
    if (glyphs_[d.cp437].empty())
      glyphs_[d.cp437] = std::string(kLineDrawing) + d.dec + std::string(kAscii);
  for (const auto& a : kLikeness)
    if (glyphs_[a.cp437].empty()) glyphs_[a.cp437] = std::string(1, a.ascii);
  for (size_t i = 0; i < kUnaccented.size(); ++i)
    if (glyphs_[0x80 + i].empty()) glyphs_[0x80 + i] = std::string(1, kUnaccented[i]);
  for (std::string& g : glyphs_)
    if (g.empty()) g = "?";

  for (int b = 0xA0; b < 256; ++b) {
    std::string utf8;
    if (!convert(fromCodeset, std::string(1, static_cast<char>(b)), &utf8) || utf8.empty())
      continue;
    const Utf8Char c = decodeUtf8(utf8);
    const int cp437 = c.state == Utf8Char::State::kValid ? unicodeToCp437(c.code) : -1;
    typed_[b] = cp437 > 0 ? static_cast<uint8_t>(cp437) : '?';
  }
  for (iconv_t cd : {toCodeset, fromCodeset})
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

void Codeset::appendGlyph(std::string& out, uint8_t b) const {
  const std::string& g = glyphs_[b];
  if (g.size() > kAscii.size() && g.compare(0, kLineDrawing.size(), kLineDrawing) == 0 &&
      out.size() >= kAscii.size() &&
      out.compare(out.size() - kAscii.size(), kAscii.size(), kAscii) == 0) {
    out.resize(out.size() - kAscii.size());
    out.append(g, kLineDrawing.size(), std::string::npos);
    return;
  }
  out += g;
}

}  // namespace pc
