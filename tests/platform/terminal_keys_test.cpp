// The key decoder against the bytes terminals send (xterm, VTE, tmux, rxvt,
// the Linux console), fed as literal strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/term/keydecoder.h"

namespace {

using pc::Key;
namespace keys = pc::keys;

std::string names(const std::vector<Key>& ks) {
  std::string s;
  for (Key k : ks) s += (s.empty() ? "" : " ") + pc::keyName(k);
  return s.empty() ? "(nothing)" : s;
}

std::string printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1b)
      s += "ESC ";
    else if (c < 0x20 || c >= 0x7f)
      s += "\\x" + std::to_string(c) + " ";
    else
      s += static_cast<char>(c);
  }
  return s;
}

struct Case {
  const char* bytes;
  std::vector<Key> want;
};

Key ext(int scan) {
  return Key::extended(static_cast<uint8_t>(scan));
}
Key ch(int c) {
  return Key::character(static_cast<uint8_t>(c));
}

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(names(pc::decodeKeys(c.bytes)), names(c.want)) << "bytes: " << printable(c.bytes);
}

TEST(KeyDecoder, MeasuredTerminalSequences) {
  expectCases({
      // Function keys: SS3, CSI ~, Linux console.
      {"\x1bOP", {keys::f(1)}},
      {"\x1bOQ", {keys::f(2)}},
      {"\x1bOR", {keys::f(3)}},
      {"\x1bOS", {keys::f(4)}},
      {"\x1b[15~", {keys::f(5)}},
      {"\x1b[17~", {keys::f(6)}},
      {"\x1b[18~", {keys::f(7)}},
      {"\x1b[19~", {keys::f(8)}},
      {"\x1b[20~", {keys::f(9)}},
      {"\x1b[21~", {keys::f(10)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {keys::f(1), keys::f(2), keys::f(3), keys::f(4)}},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {keys::f(1), keys::f(2), keys::f(3), keys::f(4), keys::f(5)}},
      {"\x1b[23~\x1b[24~", {ext(133), ext(134)}},
      // Alt-F1, Alt-F2, Alt-F10 as xterm, VTE and tmux send them.
      {"\x1b[1;3P", {keys::kAltF1}},
      {"\x1b[1;3Q", {keys::kAltF2}},
      {"\x1b[21;3~", {keys::kAltF10}},
      // Home in every form, End, PgUp/PgDn, Ins/Del.
      {"\x1b[1~", {keys::kHome}},
      {"\x1b[7~", {keys::kHome}},
      {"\x1b[H", {keys::kHome}},
      {"\x1bOH", {keys::kHome}},
      {"\x1b[4~\x1b[8~\x1b[F\x1bOF", {ext(79), ext(79), ext(79), ext(79)}},
      {"\x1b[5~\x1b[6~", {ext(73), ext(81)}},
      {"\x1b[2~\x1b[3~", {ext(82), ext(83)}},
      // Arrows, normal and application mode.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      // Single bytes.
      {"\x1b", {keys::kEsc}},
      {"\t", {keys::kTab}},
      {"\r", {keys::kReturn}},
      {"\n", {keys::kReturn}},
      {"\x7f", {keys::kBackspace}},
      {"\x08", {keys::kBackspace}},
      {"aZ 9", {ch('a'), ch('Z'), ch(' '), ch('9')}},
      {"\x01\x1a", {ch(1), ch(26)}},
  });
}

TEST(KeyDecoder, ModifierParameters) {
  expectCases({
      {"\x1b[1;2P", {ext(84)}},    // Shift-F1
      {"\x1b[1;5P", {ext(94)}},    // Ctrl-F1
      {"\x1b[21;2~", {ext(93)}},   // Shift-F10
      {"\x1b[15;5~", {ext(98)}},   // Ctrl-F5
      {"\x1b[15;3~", {ext(108)}},  // Alt-F5
      {"\x1b[1;7S", {ext(107)}},   // Ctrl-Alt-F4: Alt wins
      {"\x1b[24;3~", {ext(140)}},  // Alt-F12
      {"\x1b[1;5D", {ext(115)}},   // Ctrl-Left
      {"\x1b[1;5C", {ext(116)}},   // Ctrl-Right
      {"\x1b[1;3A", {ext(152)}},   // Alt-Up
      {"\x1b[1;5H", {ext(119)}},   // Ctrl-Home
      {"\x1b[1;2A", {keys::kUp}},  // Shift changes no arrow on the PC
      {"\x1bO2P", {ext(84)}},      // modifier before the final byte
      {"\x1b[11^", {ext(94)}},     // rxvt Ctrl-F1
      {"\x1b[Z", {ext(15)}},       // Shift-Tab
  });
}

TEST(KeyDecoder, AltAsEscapePrefix) {
  expectCases({
      {"\x1b\x1bOP", {keys::kAltF1}},
      {"\x1b\x1bOQ", {keys::kAltF2}},
      {"\x1b\x1b[21~", {keys::kAltF10}},
      {"\x1b\x1b[A", {ext(152)}},
      {"\x1bx", {ext(45)}},  // Alt-X
      {"\x1b"
       "A",
       {ext(30)}},  // Alt-A, capital or not
      {"\x1b"
       "1",
       {ext(120)}},
      {"\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"\x1b\x1b"
       "a",
       {keys::kEsc, ext(30)}},
      {"\x1b\r", {keys::kEsc, keys::kReturn}},
      {"\x1b.", {keys::kEsc, ch('.')}},
      // Esc and a bracket typed alone.
      {"\x1b[", {keys::kEsc, ch('[')}},
      {"\x1bO", {ext(24)}},  // Alt-O
  });
}

// Where Alt-F1, Alt-F2 and Alt-F10 never reach the program (the Linux
// console, GNOME, a terminal's F10 menu), Ctrl-G, Ctrl-W and Ctrl-X stand
// for them; the other control characters stay characters.
TEST(KeyDecoder, CtrlLettersStandForTheAltFunctionKeys) {
  expectCases({
      {"\x07", {keys::kAltF1}},
      {"\x17", {keys::kAltF2}},
      {"\x18", {keys::kAltF10}},
      {"\x07\r", {keys::kAltF1, keys::kReturn}},
      {"\x1b\x18", {keys::kEsc, keys::kAltF10}},  // Esc, then Ctrl-X in the same burst
      {"\x06\x11\x19", {ch(6), ch(17), ch(25)}},  // Ctrl-F, Ctrl-Q, Ctrl-Y
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  expectCases({
      {"\x1b[99~x", {ch('x')}},
      {"\x1b[200~", {}},              // bracketed paste start
      {"\x1b[I\x1b[O", {}},           // focus in and out
      {"\x1b[1;2;3;4;5;6;7;8q", {}},  // more parameters than any key has
      {"\x1b[?1;2c"
       "a",
       {ch('a')}},  // a device attributes answer
      {"\x1bOz"
       "b",
       {ch('b')}},
      {"\x1b[[Zc", {ch('c')}},
      {"\x1b[12", {}},  // cut short
      {"\x1b[1;3", {}},
  });
}

// Mouse reports as terminals send them: SGR (1006) and the X10 form of a
// terminal without it. A press of the main button, whatever modifier is
// held, is a click on (row, column); the rest is nothing, and no byte of a
// report ever arrives as a key.
TEST(KeyDecoder, MouseReportsBecomeClicksOrNothing) {
  const struct {
    const char* what;
    std::string bytes;
    const char* want;
  } cases[] = {
      {"press", "\x1b[<0;6;11M", "click 11,6"},
      {"press and release", "\x1b[<0;6;11M\x1b[<0;6;11m", "click 11,6"},
      {"release alone", "\x1b[<0;6;11m", "(nothing)"},
      {"Shift, Alt, Ctrl held", "\x1b[<4;1;2M\x1b[<8;3;4M\x1b[<16;5;6M",
       "click 2,1 click 4,3 click 6,5"},
      {"middle and right buttons", "\x1b[<1;6;11M\x1b[<2;6;11M", "(nothing)"},
      {"the wheel", "\x1b[<64;6;11M\x1b[<65;6;11M", "(nothing)"},
      {"a drag", "\x1b[<32;6;11M", "(nothing)"},
      {"far off the PC's screen", "\x1b[<0;300;90M", "click 90,300"},
      {"row or column 0", "\x1b[<0;0;5M\x1b[<0;5;0M", "(nothing)"},
      {"between keys", "a\x1b[<0;1;2Mb", "'a' click 2,1 'b'"},
      {"two numbers only", "\x1b[<0;6Mx", "'x'"},
      {"cut short", "\x1b[<0;6;11", "(nothing)"},
      {"X10 press", std::string("\x1b[M") + char(32) + char(32 + 6) + char(32 + 11), "click 11,6"},
      {"X10 release", std::string("\x1b[M") + char(32 + 3) + char(32 + 6) + char(32 + 11) + "x",
       "'x'"},
      {"X10 wheel", std::string("\x1b[M") + char(32 + 64) + "&+x", "'x'"},
      {"X10 cut short", "\x1b[M &", "(nothing)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> clicks;
    const Key kClick = ext(250);  // stands for the key the click gets
    const std::vector<Key> got = pc::decodeKeys(c.bytes, [&](int row, int column) {
      clicks.push_back(std::to_string(row) + "," + std::to_string(column));
      return kClick;
    });
    std::string s;
    size_t next = 0;
    for (Key k : got) {
      s += s.empty() ? "" : " ";
      s += k == kClick && next < clicks.size() ? "click " + clicks[next++] : pc::keyName(k);
    }
    EXPECT_EQ(s.empty() ? "(nothing)" : s, c.want) << c.what;
    EXPECT_EQ(next, clicks.size()) << c.what;
  }
  // Nowhere to send a click: reports are swallowed as before.
  EXPECT_EQ(names(pc::decodeKeys("\x1b[<0;6;11Mx")), "'x'");
  EXPECT_EQ(names(pc::decodeKeys(std::string("\x1b[M") + char(32) + "&+y")), "'y'");
}

TEST(KeyDecoder, Utf8CharactersArriveAsCodePage437) {
  expectCases({
      {"\xc3\xa9", {ch(0x82)}},                    // é
      {"\xc3\xa0\xc3\xb2", {ch(0x85), ch(0x95)}},  // à ò
      {"\xe2\x96\x91", {ch(0xb0)}},                // ░
      {"\xe2\x82\xac", {ch('?')}},                 // € has no code page 437 form
      {"\xf0\x9f\x98\x80", {ch('?')}},             // an emoji neither
      {"\xc3x", {ch('x')}},                        // broken: dropped, the next byte kept
      {"\x80\xbf"
       "y",
       {ch('y')}},  // stray continuation bytes
      // No character: overlong forms, surrogates, code points past 10FFFF.
      {"\xc1\x81", {}},
      {"\xe0\x81\x81", {}},
      {"\xf0\x80\x81\x81", {}},
      {"\xed\xa0\x80z", {ch('z')}},
      {"\xf4\x90\x80\x80", {}},
      {"\xe0\x81"
       "A",
       {ch('A')}},  // the byte that broke it is kept
  });
}

// Bytes that arrive at given times; the clock moves only as the decoder waits.
class TimedSource : public pc::ByteSource {
 public:
  struct Arrival {
    int at_ms;
    char byte;
  };
  explicit TimedSource(std::vector<Arrival> a) : arrivals_(std::move(a)) {}
  int get(int timeout_ms) override {
    if (next_ == arrivals_.size()) return -1;
    const Arrival& a = arrivals_[next_];
    if (timeout_ms >= 0 && a.at_ms > now_ + timeout_ms) {
      now_ += timeout_ms;
      return -1;
    }
    if (a.at_ms > now_) now_ = a.at_ms;
    ++next_;
    return static_cast<unsigned char>(a.byte);
  }

 private:
  std::vector<TimedSource::Arrival> arrivals_;
  size_t next_ = 0;
  int now_ = 0;
};

TEST(KeyDecoder, LoneEscIsToldFromASequenceByTheGapAfterIt) {
  struct TimedCase {
    std::vector<TimedSource::Arrival> arrivals;
    std::vector<Key> want;
  };
  const TimedCase cases[] = {
      // The rest of a sequence comes in the same burst.
      {{{0, '\x1b'}, {1, 'O'}, {1, 'P'}}, {keys::f(1)}},
      {{{0, '\x1b'}, {10, '['}, {12, 'A'}}, {keys::kUp}},
      // Esc, then a key typed well after it: two keys.
      {{{0, '\x1b'}, {200, 'O'}, {200, 'P'}}, {keys::kEsc, ch('O'), ch('P')}},
      {{{0, '\x1b'}, {60, 'x'}}, {keys::kEsc, ch('x')}},
      {{{0, '\x1b'}, {100, '\x1b'}}, {keys::kEsc, keys::kEsc}},
  };
  for (const TimedCase& c : cases) {
    TimedSource source(c.arrivals);
    pc::KeyDecoder decoder(source);
    std::vector<Key> got;
    for (int i = 0; i < 10; ++i) {
      Key k = decoder.next(1000);
      if (!k.none()) got.push_back(k);
    }
    EXPECT_EQ(names(got), names(c.want))
        << "first key after Esc at " << c.arrivals[1].at_ms << " ms";
  }
}

}  // namespace
