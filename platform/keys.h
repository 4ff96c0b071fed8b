// Keys as the PC keyboard delivers them: nothing, one character, or an
// extended key (character 0 followed by a scan code). Every device turns its
// own input into these codes, so program logic never sees a terminal or
// window event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

struct Key {
  uint8_t ch = 0;    // the character; 0 for an extended key or no key
  uint8_t scan = 0;  // scan code of an extended key; 0 otherwise

  static constexpr Key character(uint8_t c) { return Key{c, 0}; }
  static constexpr Key extended(uint8_t s) { return Key{0, s}; }
  constexpr bool none() const { return ch == 0 && scan == 0; }
  constexpr bool isExtended() const { return ch == 0 && scan != 0; }
  friend constexpr bool operator==(Key, Key) = default;
};

// The extended keys of the PC keyboard and the scan code each gives alone,
// with Shift, with Ctrl and with Alt (0: none): the one table of them, which
// every device and every name below reads.
// clang-format off
enum class Extended : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPageUp, kLeft, kRight, kEnd, kDown, kPageDown, kInsert, kDelete,
};
// clang-format on
struct ExtendedCodes {
  Extended key;
  const char* name;
  uint8_t plain, shift, ctrl, alt;
};
// clang-format off
inline constexpr ExtendedCodes kExtendedKeys[] = {
    // key                name        plain shift ctrl alt
    {Extended::kF1,       "F1",       59,   84,   94,  104},
    {Extended::kF2,       "F2",       60,   85,   95,  105},
    {Extended::kF3,       "F3",       61,   86,   96,  106},
    {Extended::kF4,       "F4",       62,   87,   97,  107},
    {Extended::kF5,       "F5",       63,   88,   98,  108},
    {Extended::kF6,       "F6",       64,   89,   99,  109},
    {Extended::kF7,       "F7",       65,   90,   100, 110},
    {Extended::kF8,       "F8",       66,   91,   101, 111},
    {Extended::kF9,       "F9",       67,   92,   102, 112},
    {Extended::kF10,      "F10",      68,   93,   103, 113},
    {Extended::kF11,      "F11",      133,  135,  137, 139},
    {Extended::kF12,      "F12",      134,  136,  138, 140},
    // Shift changes no key of the cursor pad.
    {Extended::kHome,     "Home",     71,   71,   119, 151},
    {Extended::kUp,       "Up",       72,   72,   141, 152},
    {Extended::kPageUp,   "PageUp",   73,   73,   132, 153},
    {Extended::kLeft,     "Left",     75,   75,   115, 155},
    {Extended::kRight,    "Right",    77,   77,   116, 157},
    {Extended::kEnd,      "End",      79,   79,   117, 159},
    {Extended::kDown,     "Down",     80,   80,   145, 160},
    {Extended::kPageDown, "PageDown", 81,   81,   118, 161},
    {Extended::kInsert,   "Insert",   82,   82,   146, 162},
    {Extended::kDelete,   "Delete",   83,   83,   147, 163},
};
// clang-format on

constexpr const ExtendedCodes& codesOf(Extended k) {
  return kExtendedKeys[static_cast<size_t>(k)];
}
// F1..F12.
constexpr Extended functionKey(int n) {
  return static_cast<Extended>(static_cast<int>(Extended::kF1) + n - 1);
}
// The key k gives with the modifiers held. The PC gives one code, so Alt
// wins over Ctrl and Ctrl over Shift.
constexpr Key extendedKey(Extended k, bool shift, bool ctrl, bool alt) {
  const ExtendedCodes& c = codesOf(k);
  return Key::extended(alt ? c.alt : ctrl ? c.ctrl : shift ? c.shift : c.plain);
}

// Scan codes the programs name.
namespace scan {
constexpr uint8_t kF1 = codesOf(Extended::kF1).plain;
constexpr uint8_t kHome = codesOf(Extended::kHome).plain;
constexpr uint8_t kUp = codesOf(Extended::kUp).plain;
constexpr uint8_t kPageUp = codesOf(Extended::kPageUp).plain;
constexpr uint8_t kLeft = codesOf(Extended::kLeft).plain;
constexpr uint8_t kRight = codesOf(Extended::kRight).plain;
constexpr uint8_t kEnd = codesOf(Extended::kEnd).plain;
constexpr uint8_t kDown = codesOf(Extended::kDown).plain;
constexpr uint8_t kPageDown = codesOf(Extended::kPageDown).plain;
constexpr uint8_t kInsert = codesOf(Extended::kInsert).plain;
constexpr uint8_t kDelete = codesOf(Extended::kDelete).plain;
constexpr uint8_t kShiftF1 = codesOf(Extended::kF1).shift;
constexpr uint8_t kCtrlF1 = codesOf(Extended::kF1).ctrl;
constexpr uint8_t kAltF1 = codesOf(Extended::kF1).alt;
constexpr uint8_t kAltF2 = codesOf(Extended::kF2).alt;
constexpr uint8_t kAltF10 = codesOf(Extended::kF10).alt;
constexpr uint8_t kF11 = codesOf(Extended::kF11).plain;
constexpr uint8_t kF12 = codesOf(Extended::kF12).plain;
// Shift-Tab: Tab alone is a character.
constexpr uint8_t kShiftTab = 15;
}  // namespace scan

namespace keys {
constexpr Key kReturn = Key::character(13);
constexpr Key kTab = Key::character(9);
constexpr Key kEsc = Key::character(27);
constexpr Key kBackspace = Key::character(8);
constexpr Key kHome = Key::extended(scan::kHome);
constexpr Key kUp = Key::extended(scan::kUp);
constexpr Key kDown = Key::extended(scan::kDown);
constexpr Key kLeft = Key::extended(scan::kLeft);
constexpr Key kRight = Key::extended(scan::kRight);
constexpr Key kAltF1 = Key::extended(scan::kAltF1);
constexpr Key kAltF2 = Key::extended(scan::kAltF2);
constexpr Key kAltF10 = Key::extended(scan::kAltF10);
constexpr Key kShiftTab = Key::extended(scan::kShiftTab);
// F1..F10.
constexpr Key f(int n) {
  return Key::extended(codesOf(functionKey(n)).plain);
}
}  // namespace keys

// Where the desktop, the Linux console or the terminal takes Alt-F1, Alt-F2
// or Alt-F10 for itself (GNOME's overview, the console switch, a menu on
// F10), a Ctrl-letter stands for each, as in nano: Ctrl-G the help, Ctrl-W
// the search, Ctrl-X the exit. Every device decodes them so, so the
// programs see only the Alt keys; no terminal, multiplexer or desktop in
// common use takes these three letters.
struct AlternativeKey {
  char ctrlLetter;
  Key key;
};
inline constexpr AlternativeKey kAlternativeKeys[] = {
    {'G', keys::kAltF1},
    {'W', keys::kAltF2},
    {'X', keys::kAltF10},
};
// The key a typed one stands for: the Alt key of its alternative, else itself.
constexpr Key withAlternatives(Key k) {
  for (const AlternativeKey& a : kAlternativeKeys)
    if (k == Key::character(static_cast<uint8_t>(a.ctrlLetter - '@'))) return a.key;
  return k;
}

// Scan code that Alt gives a letter or digit on the PC (Alt-A = 0,30); 0 if none.
uint8_t altScanFor(char c);

// A readable name for diagnostics and test failures ("F3", "Alt-F10", "'a'").
std::string keyName(Key k);

}  // namespace pc
