// Keys as the PC keyboard delivers them: nothing, one character, or an
// extended key (character 0 followed by a scan code). Every device turns its
// own input into these codes, so program logic never sees a terminal or
// window event.
#pragma once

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

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t kF1 = 59;  // F1..F10 = 58 + n
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kInsert = 82;
constexpr uint8_t kDelete = 83;
constexpr uint8_t kShiftF1 = 84;  // Shift-F1..F10 = 83 + n
constexpr uint8_t kCtrlF1 = 94;   // Ctrl-F1..F10 = 93 + n
constexpr uint8_t kAltF1 = 104;   // Alt-F1..F10 = 103 + n
constexpr uint8_t kAltF2 = 105;
constexpr uint8_t kAltF10 = 113;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;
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
// F1..F10.
constexpr Key f(int n) {
  return Key::extended(static_cast<uint8_t>(58 + n));
}
}  // namespace keys

// Scan code that Alt gives a letter or digit on the PC (Alt-A = 0,30); 0 if none.
uint8_t altScanFor(char c);

// A readable name for diagnostics and test failures ("F3", "Alt-F10", "'a'").
std::string keyName(Key k);

}  // namespace pc
