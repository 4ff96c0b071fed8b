/*
 * Turns a mouse click on the text screen into the key whose name lies under it. clickedKey drops a
 * click off the screen or outside the areas, then hands the row's text to keyNamedAt, which tries
 * an arrow glyph, then the whole word, then the parts of a hyphenated range. Key{} means no match
 * at each step, and nothing is kept between calls.
 */
#include "platform/clicks.h"

#include <cctype>
#include <string>

namespace pc {

bool ClickAreas::add(const ScreenArea& a) {
  if (count >= kMax) return false;
  area[count++] = a;
  return true;
}

bool ClickAreas::contains(int row, int col) const {
  for (int i = 0; i < count; ++i) {
    const ScreenArea& a = area[i];
    if (row >= a.top && row <= a.bottom && col >= a.left && col <= a.right) return true;
  }
  return false;
}

namespace {

bool inWord(char c) {
  // The cast matters: std::isalnum is undefined for a negative char, which a byte from 0x80 up can
  // be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// The key a word names, as keyName writes it, or one of the short forms
// screens use.
Key namedKey(std::string_view word) {
  if (word.empty()) return Key{};
  if (word == "Ret") return keys::kReturn;
  for (const AlternativeKey& a : kAlternativeKeys)
    if (word == std::string("Ctrl-") + a.ctrlLetter) return a.key;
  for (Key k : {keys::kReturn, keys::kEsc, keys::kTab, keys::kHome})
    if (keyName(k) == word) return k;
  for (int n = 1; n <= 10; ++n)
    for (Key k : {keys::f(n), extendedKey(functionKey(n), false, false, true)})
      if (keyName(k) == word) return k;
  return Key{};
}

Key arrowGlyph(char c) {
  switch (static_cast<uint8_t>(c)) {
    case 0x18:
      return keys::kUp;
    case 0x19:
      return keys::kDown;
    case 0x1A:
      return keys::kRight;
    case 0x1B:
      return keys::kLeft;
    default:
      return Key{};
  }
}

}  // namespace

Key keyNamedAt(std::string_view row, int col) {
  if (col < 1 || col > static_cast<int>(row.size())) return Key{};
  const size_t at = static_cast<size_t>(col - 1);
  if (Key k = arrowGlyph(row[at]); !k.none()) return k;
  if (!inWord(row[at])) return Key{};
  size_t from = at, to = at + 1;
  while (from > 0 && inWord(row[from - 1])) --from;
  while (to < row.size() && inWord(row[to])) ++to;
  const std::string_view word = row.substr(from, to - from);
  // The whole word goes first, since a name such as "Alt-F10" holds a hyphen itself and would be
  // lost if split.
  if (Key k = namedKey(word); !k.none()) return k;
  // "F1-F10", a range: the name under the click, when each part is a name
  // ("Shift-F1" names no key, and its "F1" is not F1 alone).
  if (row[at] == '-') return Key{};
  Key under{};
  // In "F1-F10" the parts cover offsets 0 to 1 and 3 to 5, so column 5 (at = 4) gives F10. A part
  // that names no key voids the word, even once the clicked part is found.
  for (size_t p = from; p < to;) {
    size_t end = word.find('-', p - from);
    end = end == std::string_view::npos ? to : from + end;
    const Key k = namedKey(row.substr(p, end - p));
    if (k.none()) return Key{};
    if (at >= p && at < end) under = k;
    p = end + 1;
  }
  return under;
}

Key clickedKey(const TextScreen& shown, const ClickAreas& areas, int row, int col) {
  if (row < 1 || row > shown.rows() || col < 1 || col > shown.columns()) return Key{};
  if (!areas.contains(row, col)) return Key{};
  return keyNamedAt(shown.rowText(row), col);
}

}  // namespace pc
