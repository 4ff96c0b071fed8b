/*
 * Finds the scan code Alt gives a letter or digit, and names keys from the shared table, whose
 * order is checked here at compile time.
 */
#include "platform/keys.h"

#include <cstdio>
#include <iterator>

namespace pc {

uint8_t altScanFor(char c) {
  // The index plus 16 is the scan code, and the NULs fill the codes between the letter rows: 'a'
  // sits at index 14, which gives 30.
  static const char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  // The size comes from sizeof because strlen would stop at the first filler NUL.
  for (unsigned i = 0; i < sizeof kRows - 1; ++i)
    if (kRows[i] == c && c != 0) return static_cast<uint8_t>(16 + i);
  return 0;
}

namespace {
// The table is read by position.
constexpr bool inOrder() {
  for (size_t i = 0; i < std::size(kExtendedKeys); ++i)
    if (static_cast<size_t>(kExtendedKeys[i].key) != i) return false;
  return true;
}
static_assert(inOrder());
}  // namespace

std::string keyName(Key k) {
  char buf[32];
  if (k.none()) return "none";
  if (!k.isExtended()) {
    switch (k.ch) {
      case 13:
        return "Return";
      case 9:
        return "Tab";
      case 27:
        return "Esc";
      case 8:
        return "Backspace";
    }
    if (k.ch >= 32 && k.ch < 127) {
      std::snprintf(buf, sizeof buf, "'%c'", k.ch);
    } else {
      std::snprintf(buf, sizeof buf, "chr(%d)", k.ch);
    }
    return buf;
  }
  for (const ExtendedCodes& e : kExtendedKeys) {
    const std::string name = e.name;
    // Plain is tested first, so a cursor-pad key, whose shift code equals its plain one, gets no
    // "Shift-".
    if (k.scan == e.plain) return name;
    if (k.scan == e.shift) return "Shift-" + name;
    if (k.scan == e.ctrl) return "Ctrl-" + name;
    if (k.scan == e.alt) return "Alt-" + name;
  }
  std::snprintf(buf, sizeof buf, "scan(%d)", k.scan);
  return buf;
}

}  // namespace pc
