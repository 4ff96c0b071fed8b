#include "platform/keys.h"

#include <cstdio>

namespace pc {

uint8_t altScanFor(char c) {
  static const char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  for (unsigned i = 0; i < sizeof kRows - 1; ++i)
    if (kRows[i] == c && c != 0) return static_cast<uint8_t>(16 + i);
  return 0;
}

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
  int s = k.scan;
  if (s >= 59 && s <= 68) {
    std::snprintf(buf, sizeof buf, "F%d", s - 58);
  } else if (s >= 84 && s <= 93) {
    std::snprintf(buf, sizeof buf, "Shift-F%d", s - 83);
  } else if (s >= 94 && s <= 103) {
    std::snprintf(buf, sizeof buf, "Ctrl-F%d", s - 93);
  } else if (s >= 104 && s <= 113) {
    std::snprintf(buf, sizeof buf, "Alt-F%d", s - 103);
  } else {
    switch (s) {
      case scan::kHome:
        return "Home";
      case scan::kUp:
        return "Up";
      case scan::kDown:
        return "Down";
      case scan::kLeft:
        return "Left";
      case scan::kRight:
        return "Right";
      case scan::kEnd:
        return "End";
      case scan::kPageUp:
        return "PageUp";
      case scan::kPageDown:
        return "PageDown";
      case scan::kInsert:
        return "Insert";
      case scan::kDelete:
        return "Delete";
      case scan::kF11:
        return "F11";
      case scan::kF12:
        return "F12";
    }
    std::snprintf(buf, sizeof buf, "scan(%d)", s);
  }
  return buf;
}

}  // namespace pc
