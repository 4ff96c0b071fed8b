#include "platform/term/keydecoder.h"

#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace pc {
namespace {

// Modifier bits, as xterm encodes them in a parameter of 1 + bits.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// F1..F12.
constexpr Extended fn(int n) {
  return functionKey(n);
}
using enum Extended;  // the keys the tables below name

// ESC [ n ~ (VT220 numbering: xterm, VTE, tmux, rxvt, the Linux console).
constexpr struct {
  int number;
  Extended key;
} kTildeKeys[] = {
    {1, kHome},     {2, kInsert}, {3, kDelete}, {4, kEnd},    {5, kPageUp},
    {6, kPageDown}, {7, kHome},   {8, kEnd},    {11, fn(1)},  {12, fn(2)},
    {13, fn(3)},    {14, fn(4)},  {15, fn(5)},  {17, fn(6)},  {18, fn(7)},
    {19, fn(8)},    {20, fn(9)},  {21, fn(10)}, {23, fn(11)}, {24, fn(12)},
};

// The final byte of ESC [ ... x and ESC O x. rxvt sends Shift-arrows as
// lower-case finals.
constexpr struct {
  char final;
  Extended key;
} kFinalKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd}, {'P', fn(1)}, {'Q', fn(2)},  {'R', fn(3)}, {'S', fn(4)},
    {'a', kUp},  {'b', kDown}, {'c', kRight}, {'d', kLeft},
};

// Keypad keys in application mode (ESC O x).
constexpr struct {
  char final;
  char ch;
} kKeypadKeys[] = {
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'},  {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},  {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

Key withModifiers(Extended k, int mods) {
  return extendedKey(k, mods & kShift, mods & kCtrl, mods & kAlt);
}

Key tildeKey(int number, int mods) {
  for (const auto& t : kTildeKeys)
    if (t.number == number) return withModifiers(t.key, mods);
  return Key{};
}

Key letterKey(int final, int mods) {
  for (const auto& t : kFinalKeys)
    if (t.final == final) return withModifiers(t.key, mods);
  return Key{};
}

Key keypadKey(int final) {
  for (const auto& t : kKeypadKeys)
    if (t.final == final) return Key::character(static_cast<uint8_t>(t.ch));
  return Key{};
}

// A modifier parameter (1 + bits) as bits; none for a missing one.
int modifierBits(int param) {
  return param > 1 ? (param - 1) & 7 : 0;
}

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
    case 0x1b:
      decodeEscape();
      return;
    case '\r':
    case '\n':
      emit(keys::kReturn);
      return;
    case 0x7f:
    case 0x08:
      emit(keys::kBackspace);
      return;
    case 0x00:
      return;  // Ctrl-Space: no PC character
    default:
      break;
  }
  if (b < 0x80) {
    emit(withAlternatives(Key::character(static_cast<uint8_t>(b))));
    return;
  }
  if (typed_) {
    if (uint8_t c = (*typed_)[b]) emit(Key::character(c));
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
    if (d >= 'A' && d <= 'E') emit(withModifiers(fn(d - 'A' + 1), mods));
    return;
  }
  if (c == 'M') {
    decodeX10Mouse();
    return;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  int marker = 0;
  // Parameter bytes, then (rarely) intermediates, then the final byte. A
  // sequence cut short is dropped whole, as is one that names no key.
  for (; c >= 0; c = getByte(kEscDelayMs)) {
    if (c >= '0' && c <= '9') {
      if (count < 4 && params[count] < 10000) params[count] = params[count] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x3c && c <= 0x3f) {
      marker = c;  // '<', '=', '>', '?': a report or a mouse event, no key
    } else if (c == '$' || (c >= 0x40 && c <= 0x7e)) {
      break;
    } else if (c < 0x20 || c > 0x7e) {
      return;  // not part of a sequence: drop what came
    }
  }
  if (c < 0) return;
  if (marker == '<' && c == 'M' && count == 2) click(params[0], params[1], params[2]);
  if (marker) return;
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
    emit(keys::kShiftTab);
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
  std::string bytes(1, static_cast<char>(first));
  for (;;) {
    const Utf8Char c = pc::decodeUtf8(bytes);
    if (c.state == Utf8Char::State::kValid) {
      int b = unicodeToCp437(c.code);
      emit(Key::character(b > 0 ? static_cast<uint8_t>(b) : static_cast<uint8_t>('?')));
      return;
    }
    if (c.state == Utf8Char::State::kInvalid) {
      // A broken character is dropped; the byte that broke it is kept.
      if (bytes.size() > 1) back_ = static_cast<uint8_t>(bytes.back());
      return;
    }
    int next = getByte(kEscDelayMs);
    if (next < 0) return;
    bytes.push_back(static_cast<char>(next));
  }
}

// ESC [ M and three bytes: the button and the column and row, each + 32.
void KeyDecoder::decodeX10Mouse() {
  int b[3];
  for (int& x : b)
    if ((x = getByte(kEscDelayMs)) < 0) return;
  // Its press and release differ only in the button: 3 is a release.
  if (((b[0] - 32) & 3) != 3) click(b[0] - 32, b[1] - 32, b[2] - 32);
}

// A press of the main button, with or without Shift, Alt or Ctrl (bits 4, 8
// and 16); motion (32), the wheel (64) and the other buttons are no click.
void KeyDecoder::click(int button, int column, int row) {
  if (!clicks_ || button < 0 || (button & ~(4 | 8 | 16)) != 0) return;
  if (row < 1 || column < 1) return;
  emit(clicks_(row, column));
}

std::vector<Key> decodeKeys(std::string_view bytes, const KeyDecoder::ClickKeys& clicks) {
  StringSource source(bytes);
  KeyDecoder decoder(source);
  decoder.setClickKeys(clicks);
  std::vector<Key> out;
  while (!source.done() || !decoder.idle()) {
    Key k = decoder.next(0);
    if (!k.none()) out.push_back(k);
  }
  return out;
}

}  // namespace pc
