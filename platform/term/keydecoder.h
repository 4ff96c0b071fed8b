// Turns the bytes a terminal sends into PC keys. One table for every
// terminal, whatever TERM says: xterm, VTE, tmux, rxvt and the Linux console
// forms of the function keys, Home, End, PgUp/PgDn, Ins/Del and the arrows,
// with their Shift/Alt/Ctrl parameters; Esc followed by a key in the same
// burst is that key with Alt. A lone Esc is told from the start of a
// sequence by waiting kEscDelayMs for a following byte, which no person can
// type within: Ctrl-G, Ctrl-W and Ctrl-X are the typed ways to Alt-F1,
// Alt-F2 and Alt-F10 (kAlternativeKeys). Unknown sequences are swallowed
// whole; UTF-8 characters arrive as their code page 437 byte. Mouse reports
// (SGR mode 1006, and the older X10 form of a terminal without it) are
// never keys of their own: a press of the main button becomes what the
// click stands for (setClickKeys), every other report nothing.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace pc {

// Where the decoder gets its bytes: a terminal, or a string under test.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte (0..255), waiting at most timeout_ms for it (-1: no
  // limit); -1 when none came in time.
  virtual int get(int timeout_ms) = 0;
};

// Bytes from a string, then nothing.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  int get(int) override {
    if (pos_ >= bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  bool done() const { return pos_ >= bytes_.size(); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

class KeyDecoder {
 public:
  static constexpr int kEscDelayMs = 25;

  explicit KeyDecoder(ByteSource& source) : source_(source) {}

  // Bytes from a terminal in a single-byte codeset (Codeset::typedTable):
  // bytes 0x80-0xFF are its characters, not UTF-8. nullptr: UTF-8.
  void setTypedTable(const std::array<uint8_t, 256>* table) { typed_ = table; }
  // The key a press of the main button on the cell (row, column), both from
  // 1, stands for, or Key{}. Unset: every mouse report is dropped.
  using ClickKeys = std::function<Key(int row, int column)>;
  void setClickKeys(ClickKeys clicks) { clicks_ = std::move(clicks); }

  // The next key, waiting at most timeout_ms for its first byte. Key{} when
  // no byte came, or when the bytes that came make no key (an unknown
  // sequence, a character code page 437 lacks).
  Key next(int timeout_ms);
  // No key or byte held back: the next key needs a new byte.
  bool idle() const { return pending_.empty() && back_ < 0; }

 private:
  int getByte(int timeout_ms);
  void emit(Key k);
  void decode(int first);
  void decodeEscape();
  void decodeCsi(int mods);
  void decodeSs3(int mods);
  void decodeUtf8(int first);
  void decodeX10Mouse();
  void click(int button, int column, int row);

  ByteSource& source_;
  const std::array<uint8_t, 256>* typed_ = nullptr;
  ClickKeys clicks_;
  std::deque<Key> pending_;
  int back_ = -1;  // a byte read ahead that belongs to the next key
};

// Every key in bytes, in order, without keys for what made none (tests).
std::vector<Key> decodeKeys(std::string_view bytes, const KeyDecoder::ClickKeys& clicks = {});

}  // namespace pc
