#include "platform/keydecoder.h"

#include <string>

#include "platform/cp437.h"

namespace pc {
namespace {

// Modifier bits, as xterm encodes them in a parameter of 1 + bits.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// Scan codes of the keys that come as sequences, plain and with each
// modifier that changes them on the PC (Shift leaves these unchanged).
struct NavKey {
  uint8_t plain, ctrl, alt;
};
constexpr NavKey kHomeKey{71, 119, 151};
constexpr NavKey kUpKey{72, 141, 152};
constexpr NavKey kPageUpKey{73, 132, 153};
constexpr NavKey kLeftKey{75, 115, 155};
constexpr NavKey kRightKey{77, 116, 157};
constexpr NavKey kEndKey{79, 117, 159};
constexpr NavKey kDownKey{80, 145, 160};
constexpr NavKey kPageDownKey{81, 118, 161};
constexpr NavKey kInsertKey{82, 146, 162};
constexpr NavKey kDeleteKey{83, 147, 163};

Key navKey(const NavKey& k, int mods) {
  if (mods & kAlt) return Key::extended(k.alt);
  if (mods & kCtrl) return Key::extended(k.ctrl);
  return Key::extended(k.plain);
}

// F1..F12; Alt wins over Ctrl, Ctrl over Shift, as one PC code must be chosen.
Key functionKey(int n, int mods) {
  if (n >= 11) {
    int base = (mods & kAlt) ? 139 : (mods & kCtrl) ? 137 : (mods & kShift) ? 135 : 133;
    return Key::extended(static_cast<uint8_t>(base + n - 11));
  }
  int base = (mods & kAlt) ? 103 : (mods & kCtrl) ? 93 : (mods & kShift) ? 83 : 58;
  return Key::extended(static_cast<uint8_t>(base + n));
}

// The final byte of a CSI or SS3 sequence that names a key by itself.
Key letterKey(int final, int mods) {
  switch (final) {
    case 'A': return navKey(kUpKey, mods);
    case 'B': return navKey(kDownKey, mods);
    case 'C': return navKey(kRightKey, mods);
    case 'D': return navKey(kLeftKey, mods);
    case 'H': return navKey(kHomeKey, mods);
    case 'F': return navKey(kEndKey, mods);
    case 'P': return functionKey(1, mods);
    case 'Q': return functionKey(2, mods);
    case 'R': return functionKey(3, mods);
    case 'S': return functionKey(4, mods);
    // rxvt: Shift-arrows as lower-case finals.
    case 'a': return navKey(kUpKey, mods | kShift);
    case 'b': return navKey(kDownKey, mods | kShift);
    case 'c': return navKey(kRightKey, mods | kShift);
    case 'd': return navKey(kLeftKey, mods | kShift);
    default: return Key{};
  }
}

// CSI n ~ keys (VT220 numbering, as xterm, VTE, tmux, rxvt and the console use).
Key tildeKey(int n, int mods) {
  switch (n) {
    case 1: case 7: return navKey(kHomeKey, mods);
    case 2: return navKey(kInsertKey, mods);
    case 3: return navKey(kDeleteKey, mods);
    case 4: case 8: return navKey(kEndKey, mods);
    case 5: return navKey(kPageUpKey, mods);
    case 6: return navKey(kPageDownKey, mods);
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, mods);
    case 23: case 24: return functionKey(n - 12, mods);
    default: return Key{};
  }
}

// Keypad keys in application mode (ESC O x).
Key keypadKey(int final) {
  if (final >= 'p' && final <= 'y') return Key::character(static_cast<uint8_t>('0' + final - 'p'));
  switch (final) {
    case 'M': return keys::kReturn;
    case 'j': return Key::character('*');
    case 'k': return Key::character('+');
    case 'l': return Key::character(',');
    case 'm': return Key::character('-');
    case 'n': return Key::character('.');
    case 'o': return Key::character('/');
    case 'X': return Key::character('=');
    default: return Key{};
  }
}

// A modifier parameter (1 + bits) as bits; none for a missing one.
int modifierBits(int param) { return param > 1 ? (param - 1) & 7 : 0; }

}  // namespace

Key KeyDecoder::next(int timeout_ms) {
  if (pending_.empty()) {
    int b = getByte(timeout_ms);
    if (b < 0) return Key{};
    decode(b);
  }
  if (pending_.empty()) return Key{};
  Key k = pending_.front();
  pending_.pop_front();
  return k;
}

int KeyDecoder::getByte(int timeout_ms) {
  if (back_ >= 0) {
    int b = back_;
    back_ = -1;
    return b;
  }
  return source_.get(timeout_ms);
}

void KeyDecoder::emit(Key k) {
  if (!k.none()) pending_.push_back(k);
}

void KeyDecoder::decode(int b) {
  switch (b) {
    case 0x1b: decodeEscape(); return;
    case '\r': case '\n': emit(keys::kReturn); return;
    case 0x7f: case 0x08: emit(keys::kBackspace); return;
    case 0x00: return;  // Ctrl-Space: no PC character
    default: break;
  }
  if (b < 0x80) {
    emit(Key::character(static_cast<uint8_t>(b)));
    return;
  }
  decodeUtf8(b);
}

void KeyDecoder::decodeEscape() {
  int c = getByte(kEscDelayMs);
  if (c < 0) {
    emit(keys::kEsc);
    return;
  }
  if (c == '[') {
    decodeCsi(0);
    return;
  }
  if (c == 'O') {
    decodeSs3(0);
    return;
  }
  if (c == 0x1b) {
    // Esc before a whole sequence: the Alt form some terminals send.
    int d = getByte(kEscDelayMs);
    if (d == '[') {
      decodeCsi(kAlt);
      return;
    }
    if (d == 'O') {
      decodeSs3(kAlt);
      return;
    }
    emit(keys::kEsc);
    if (d < 0) {
      emit(keys::kEsc);
      return;
    }
    back_ = d;  // the second Esc starts a key of its own
    decodeEscape();
    return;
  }
  uint8_t alt = (c < 0x80) ? altScanFor(static_cast<char>(c)) : 0;
  if (alt != 0) {
    emit(Key::extended(alt));
    return;
  }
  // Esc typed just before another key.
  emit(keys::kEsc);
  decode(c);
}

void KeyDecoder::decodeCsi(int mods) {
  int c = getByte(kEscDelayMs);
  if (c < 0) {
    emit(keys::kEsc);
    emit(Key::character('['));
    return;
  }
  if (c == '[') {
    // The Linux console's F1..F5.
    int d = getByte(kEscDelayMs);
    if (d >= 'A' && d <= 'E') emit(functionKey(d - 'A' + 1, mods));
    return;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  bool marked = false;
  // Parameter bytes, then (rarely) intermediates, then the final byte. A
  // sequence cut short is dropped whole, as is one that names no key.
  for (; c >= 0; c = getByte(kEscDelayMs)) {
    if (c >= '0' && c <= '9') {
      if (count < 4 && params[count] < 10000) params[count] = params[count] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x3c && c <= 0x3f) {
      marked = true;  // '<', '=', '>', '?': a report or a mouse event, no key
    } else if (c == '$' || (c >= 0x40 && c <= 0x7e)) {
      break;
    } else if (c < 0x20 || c > 0x7e) {
      return;  // not part of a sequence: drop what came
    }
  }
  if (c < 0 || marked) return;
  int m = mods | modifierBits(params[1]);
  if (c == '~' || c == '^' || c == '$' || c == '@') {
    // rxvt marks Ctrl, Shift and both with the final byte itself.
    if (c == '^') m |= kCtrl;
    if (c == '$') m |= kShift;
    if (c == '@') m |= kCtrl | kShift;
    emit(tildeKey(params[0], m));
    return;
  }
  if (c == 'Z') {
    emit(Key::extended(15));  // Shift-Tab
    return;
  }
  emit(letterKey(c, m));
}

void KeyDecoder::decodeSs3(int mods) {
  int c = getByte(kEscDelayMs);
  if (c < 0) {
    emit(Key::extended(altScanFor('O')));  // Alt-O, typed alone
    return;
  }
  int param = 0;
  // Some terminals put the modifier before the final byte (ESC O 5 P).
  while (c >= '0' && c <= '9') {
    param = param * 10 + (c - '0');
    if (param > 100) param = 100;
    c = getByte(kEscDelayMs);
  }
  if (c < 0) return;
  int m = mods | modifierBits(param);
  Key k = letterKey(c, m);
  if (k.none()) k = keypadKey(c);
  emit(k);
}

void KeyDecoder::decodeUtf8(int first) {
  int more = 0;
  char32_t cp = 0;
  if (first >= 0xc2 && first <= 0xdf) {
    more = 1;
    cp = first & 0x1f;
  } else if (first >= 0xe0 && first <= 0xef) {
    more = 2;
    cp = first & 0x0f;
  } else if (first >= 0xf0 && first <= 0xf4) {
    more = 3;
    cp = first & 0x07;
  } else {
    return;  // not the start of a character
  }
  for (int i = 0; i < more; ++i) {
    int c = getByte(kEscDelayMs);
    if (c < 0) return;
    if ((c & 0xc0) != 0x80) {
      back_ = c;  // a broken character: drop it, keep what follows
      return;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  int b = unicodeToCp437(cp);
  emit(Key::character(b > 0 ? static_cast<uint8_t>(b) : static_cast<uint8_t>('?')));
}

std::vector<Key> decodeKeys(std::string_view bytes) {
  StringSource source(bytes);
  KeyDecoder decoder(source);
  std::vector<Key> out;
  while (!source.done() || !decoder.idle()) {
    Key k = decoder.next(0);
    if (!k.none()) out.push_back(k);
  }
  return out;
}

}  // namespace pc
