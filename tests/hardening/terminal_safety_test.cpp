// Whatever bytes a card file holds, the terminal must only ever be sent the
// device's own cursor and colour sequences and printable UTF-8: a byte of a
// card that reached it as ESC, BEL, CR or a C1 code would let a card file
// move the cursor, retitle the window or worse. The viewer runs on the
// terminal device over pipes; its output is checked byte by byte and then
// shown by a small emulator, which must show every byte as its glyph.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "cards/scan.h"
#include "indexer/indexer.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/term/stream.h"
#include "platform/term/terminal.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"
#include "tests/support/tempdir.h"
#include "viewer/navo.h"

namespace {

using testing_support::InDir;
using testing_support::TempDir;
using testing_support::Vt;

// What is wrong with the bytes a device wrote, or empty: every ESC must open
// a CSI sequence with a final byte the device uses; no other C0 control, no
// DEL, no C1 control and no broken UTF-8 may appear.
std::string firstUnsafe(const std::string& out, std::string_view allowedControls = "") {
  const std::string finals = "HmJKlhABCDfr";
  for (size_t i = 0; i < out.size();) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[')
        return "ESC not opening a CSI at " + std::to_string(i);
      size_t j = i + 2;
      while (j < out.size() && out[j] >= 0x30 && out[j] <= 0x3f) ++j;  // parameters
      if (j >= out.size() || finals.find(out[j]) == std::string::npos)
        return "CSI with an unexpected end at " + std::to_string(i) + ": " +
               out.substr(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (b < 0x20 && allowedControls.find(static_cast<char>(b)) != std::string_view::npos) {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7f)
      return "control byte " + std::to_string(b) + " at " + std::to_string(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // A UTF-8 character: its length from the lead byte, its continuation bytes checked.
    size_t len = (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
    if (len == 0 || i + len > out.size()) return "broken UTF-8 at " + std::to_string(i);
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(out[i + k]) & 0xc0) != 0x80)
        return "broken UTF-8 at " + std::to_string(i);
    if (b == 0xc2 && static_cast<unsigned char>(out[i + 1]) < 0xa0)
      return "C1 control at " + std::to_string(i);
    i += len;
  }
  return "";
}

// The check itself must tell the forms a hostile card would need from the device's own.
TEST(TerminalSafety, TheCheckTellsControlsFromTheDevicesOwnSequences) {
  const struct {
    const char* bytes;
    bool safe;
  } cases[] = {
      {"\x1b[2J\x1b[1;1H\x1b[37;40mAb", true},
      {"\xe2\x95\x94\xc3\xa9", true},  // ╔ é
      {"\x1b]0;title\x07", false},     // OSC: retitles the window
      {"\x1b[6n", false},              // asks the terminal to answer as if typed
      {"\x1b"
       "c",
       false},  // resets the terminal
      {"a\rb", false},
      {"\x07", false},
      {"\x7f", false},
      {"\xc2\x9b"
       "2J",
       false},              // C1 CSI
      {"\xe2\x95", false},  // cut UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(firstUnsafe(c.bytes).empty(), c.safe) << testing::PrintToString(c.bytes);
}

using testing_support::PipeTerminal;

// Lines holding every byte but LF (which ends a line): 32 bytes a line after
// a letter, so no line is a marker or link line, "/" doubled so that it
// shows as itself. `reverse` gives the bytes in the other order.
std::string everyByteCard(bool reverse) {
  std::string text;
  for (int line = 0; line < 8; ++line) {
    std::string l = "L";
    for (int k = 0; k < 32; ++k) {
      int b = line * 32 + k;
      if (reverse) b = 255 - b;
      if (b == '\n') continue;
      l += static_cast<char>(b);
      if (b == '/') l += '/';
    }
    text += l + "\r\n";
  }
  return text;
}

// The emulated terminal shows the screen's glyphs, cell by cell.
::testing::AssertionResult showsGlyphs(const Vt& vt, const pc::TextScreen& screen) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (vt.at(r, c).glyph != pc::glyphUtf8(screen.at(r, c).ch))
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << " shows '" << vt.at(r, c).glyph << "' for byte "
               << int(screen.at(r, c).ch);
  return ::testing::AssertionSuccess();
}

// Every byte but LF is somewhere in the card area of the screen.
std::string missingBytes(const pc::TextScreen& screen) {
  bool seen[256] = {};
  for (int r = 4; r <= 22; ++r)
    for (int c = 1; c <= 80; ++c) seen[screen.at(r, c).ch] = true;
  std::string missing;
  for (int b = 0; b < 256; ++b)
    if (!seen[b] && b != '\n') missing += std::to_string(b) + " ";
  return missing;
}

TEST(TerminalSafety, EveryCardByteReachesTheTerminalAsItsGlyph) {
  TempDir dir;
  const std::string one = everyByteCard(false), two = everyByteCard(true);
  dir.write("CARTE.TXT", "@ 1\r\n" + one + "@ 2\r\n" + two + "@\r\n");
  // By hand: the indexer would stop at the Ctrl-Z of the first line, the viewer does not.
  const int64_t start2 = 5 + static_cast<int64_t>(one.size()) + 5;
  dir.write("CARTE.IND", cards::indexBytes({{1, 5, static_cast<int64_t>(one.size()), 1},
                                            {2, start2, static_cast<int64_t>(two.size()), 10}}));
  InDir in(dir.path());

  PipeTerminal t;
  pc::Pc machine(*t.device);
  viewer::Viewer v(machine, viewer::navoConfig());
  Vt vt(25, 80);
  ASSERT_TRUE(v.start("CARTE"));
  machine.present();
  ASSERT_EQ(missingBytes(machine.screen()), "") << "the card does not show every byte";
  std::string first = t.take();
  EXPECT_EQ(firstUnsafe(first), "");
  vt.feed(first);
  EXPECT_TRUE(showsGlyphs(vt, machine.screen())) << "a whole frame";

  // The next card is written as a change to the frame before.
  v.showCard(2);
  machine.present();
  ASSERT_EQ(missingBytes(machine.screen()), "");
  std::string change = t.take();
  EXPECT_EQ(firstUnsafe(change), "");
  vt.feed(change);
  EXPECT_TRUE(showsGlyphs(vt, machine.screen())) << "a change of card";
  EXPECT_EQ(vt.strays(), 0);
  EXPECT_EQ(vt.bells(), 0) << "byte 7 of a card rang the bell";
}

// A base name is the user's, and the start-up error shows it.
TEST(TerminalSafety, ControlBytesInAFileNameShowAsGlyphs) {
  TempDir dir;
  InDir in(dir.path());
  PipeTerminal t;
  pc::Pc machine(*t.device);
  viewer::Viewer v(machine, viewer::navoConfig());
  std::string name;
  for (int b = 1; b < 32; ++b) name += static_cast<char>(b);
  name += "\x7f\x9b\x9d";  // DEL and the CSI and OSC bytes of 8-bit terminals
  t.closeKeyboard();
  // The error is shown, then its wait for Return finds the keyboard gone.
  EXPECT_THROW(v.start(name), pc::ProgramExit);
  std::string out = t.take();
  EXPECT_EQ(firstUnsafe(out, "\x07"), "");
  Vt vt(25, 80);
  vt.feed(out);
  EXPECT_TRUE(showsGlyphs(vt, machine.screen()));
  EXPECT_EQ(vt.strays(), 0);
  EXPECT_NE(vt.rowText(24).find(pc::glyphUtf8(0x1b)), std::string::npos) << vt.rowText(24);
}

// The indexer names the file it cannot open, as typed, on the stream device:
// on a pipe as plain lines, on a terminal with its own few sequences.
TEST(TerminalSafety, TheIndexerShowsAFileNameOfControlBytesAsGlyphs) {
  TempDir dir;
  InDir in(dir.path());
  std::string name;
  for (int b = 1; b < 32; ++b) name += static_cast<char>(b);
  name += "\x7f\x9b\x9d.TXT";
  for (bool toTerminal : {false, true}) {
    SCOPED_TRACE(toTerminal ? "to a terminal" : "to a pipe");
    int out[2], keys[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(keys), 0);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::close(keys[1]);
    {
      pc::StreamSetup s;
      s.inFd = keys[0];
      s.outFd = out[1];
      s.toTerminal = toTerminal;
      s.handleSignals = false;
      pc::StreamDevice device(s);
      {
        pc::Pc machine(device);
        EXPECT_EQ(indexer::runIndexer(machine, name), 1);
        machine.present();
      }
      device.restore();
    }
    std::string got;
    char buf[65536];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<size_t>(n));
    for (int fd : {out[0], out[1], keys[0]}) ::close(fd);
    EXPECT_EQ(firstUnsafe(got, toTerminal ? "\x07\r\n" : "\n"), "");
    if (!toTerminal) {
      EXPECT_EQ(got.find('\x1b'), std::string::npos) << "an escape code in a pipe";
    }
    EXPECT_NE(got.find(pc::glyphUtf8(0x1b) + pc::glyphUtf8(0x1c)), std::string::npos)
        << "the name as glyphs";
  }
}

}  // namespace
