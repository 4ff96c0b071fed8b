// The terminal device's output and keys, run on pipes and read back through
// a small terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/term/terminal.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"

namespace {

using testing_support::Vt;

// The ANSI colour the PC colour number c shows as, foreground or background.
int ansiColour(int c, bool background) {
  static const int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (background ? 40 : 30) + (c >= 8 ? 60 : 0) + kOrder[c & 7];
}

struct Rgb {
  int r, g, b;
};
// The PC's 16 colours as a VGA shows them.
Rgb pcRgb(int c) {
  const int low = c >= 8 ? 0x55 : 0, high = c >= 8 ? 0xFF : 0xAA;
  if (c == 6) return {0xAA, 0x55, 0x00};  // brown, not dark yellow
  return {c & 4 ? high : low, c & 2 ? high : low, c & 1 ? high : low};
}
// The values of the 256-colour forms 16-255, the same in every terminal:
// the 6 x 6 x 6 cube, then the grey ramp.
Rgb indexedRgb(int n) {
  static const int kLevel[6] = {0, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (n >= 232) return {8 + 10 * (n - 232), 8 + 10 * (n - 232), 8 + 10 * (n - 232)};
  n -= 16;
  return {kLevel[n / 36], kLevel[n / 6 % 6], kLevel[n % 6]};
}
// The 256-colour form nearest to PC colour c.
int nearestIndexed(int c) {
  const Rgb want = pcRgb(c);
  int best = 16, bestDistance = 1 << 30;
  for (int n = 16; n < 256; ++n) {
    const Rgb got = indexedRgb(n);
    const int d = (got.r - want.r) * (got.r - want.r) + (got.g - want.g) * (got.g - want.g) +
                  (got.b - want.b) * (got.b - want.b);
    if (d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  return best;
}
// The colour the terminal device shows PC colour c as, by default.
int shownColour(int c) {
  return Vt::kIndexed + nearestIndexed(c);
}

using testing_support::PipeTerminal;

// Whether the emulated terminal shows the screen's rows 1..rows exactly.
::testing::AssertionResult showsScreen(const Vt& vt, const pc::TextScreen& screen, int rows) {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 80; ++c) {
      const pc::Cell& want = screen.at(r, c);
      const Vt::Cell& got = vt.at(r, c);
      if (got.glyph != pc::glyphUtf8(want.ch) || got.fg != shownColour(want.attr & 15) ||
          got.bg != shownColour(want.attr >> 4))
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << ": shows '" << got.glyph << "' " << got.fg << "/"
               << got.bg << ", screen has byte " << int(want.ch) << " attr " << int(want.attr);
    }
  return ::testing::AssertionSuccess();
}

TEST(TerminalOutput, TakesAndGivesBackTheTerminal) {
  for (bool alternate : {true, false}) {
    SCOPED_TRACE(alternate ? "alternate screen" : "normal screen");
    PipeTerminal t(25, 80, alternate);
    Vt vt(25, 80);
    vt.feed(t.take());
    EXPECT_EQ(vt.alternate(), alternate);
    EXPECT_FALSE(vt.autowrap());
    EXPECT_TRUE(vt.metaSendsEscape());
    EXPECT_FALSE(vt.cursorVisible());
    t.device->restore();
    vt.feed(t.take());
    EXPECT_FALSE(vt.alternate());
    EXPECT_TRUE(vt.autowrap());
    EXPECT_FALSE(vt.metaSendsEscape());
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.strays(), 0);
    t.device->restore();  // a second time writes nothing
    EXPECT_EQ(t.take(), "");
  }
}

// --mouse turns the terminal's reporting of button presses on, in the SGR
// form, and leaving turns it off; without it the terminal is not asked.
TEST(TerminalOutput, MouseReportingOnlyWithMouseAndOffWhenLeaving) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "--mouse" : "no --mouse");
    PipeTerminal t(25, 80, true, "UTF-8", mouse);
    Vt vt(25, 80);
    vt.feed(t.take());
    EXPECT_EQ(vt.mouseButtons(), mouse);
    EXPECT_EQ(vt.mouseSgr(), mouse);
    t.device->restore();
    const std::string leave = t.take();
    vt.feed(leave);
    EXPECT_FALSE(vt.mouseButtons());
    EXPECT_FALSE(vt.mouseSgr());
    EXPECT_EQ(leave.find("\x1b[?100") != std::string::npos, mouse)
        << "no mouse mode touched without --mouse";
    EXPECT_EQ(vt.strays(), 0);
  }
}

// Leaving gives the shell a clean page in the terminal's own colours with
// the cursor at column 1: the shell's page as it was where the terminal has
// an alternate screen, the page drawn on cleared where it has none.
TEST(TerminalOutput, LeavingGivesACleanPageInTheTerminalsColours) {
  const struct {
    bool deviceUsesAlternate, terminalHasAlternate;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    const bool shellPageBack = c.deviceUsesAlternate && c.terminalHasAlternate;
    SCOPED_TRACE(std::string(c.deviceUsesAlternate ? "" : "no ") + "alternate screen used, " +
                 (c.terminalHasAlternate ? "" : "none ") + "in the terminal");
    Vt vt(25, 80, c.terminalHasAlternate);
    vt.feed("$ navo\r\n");
    PipeTerminal t(25, 80, c.deviceUsesAlternate);
    vt.feed(t.take());
    pc::TextScreen screen;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) screen.set(r, col, pc::Cell{'x', 0x1F});
    screen.setCursor(12, 80);
    screen.setCursorVisible(true);
    t.device->present(screen);
    vt.feed(t.take());
    t.device->restore();
    vt.feed(t.take());
    EXPECT_EQ(vt.cursorColumn(), 1);
    EXPECT_EQ(vt.cursorRow(), shellPageBack ? 2 : 1);
    EXPECT_EQ(vt.foreground(), -1);
    EXPECT_EQ(vt.background(), -1);
    EXPECT_EQ(vt.rowText(1), shellPageBack ? "$ navo" : "");
    for (int r = 2; r <= 25; ++r) {
      EXPECT_EQ(vt.rowText(r), "") << "row " << r;
      for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(vt.at(r, col).bg, -1) << "cell " << r << "," << col << " keeps a colour";
    }
    EXPECT_EQ(vt.strays(), 0);
  }
}

TEST(TerminalOutput, ColourPairsAsSgr) {
  const struct {
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[37;40m"}, {0x70, "\x1b[30;47m"},  {0x0F, "\x1b[97;40m"},  {0x1E, "\x1b[93;44m"},
      {0x4C, "\x1b[91;41m"}, {0xF0, "\x1b[30;107m"}, {0x8A, "\x1b[92;100m"}, {0x53, "\x1b[36;45m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::sgrFor(c.attr, pc::Colours::kConsole), c.sgr) << "attr " << int(c.attr);
}

// From a known pair only the colour that changed is sent: whatever pair
// came before, the terminal then shows the new pair as its whole sequence
// would set it, and never for more bytes. A link on the same background
// costs the foreground alone.
TEST(TerminalOutput, AColourChangeSendsWhatChanged) {
  for (pc::Colours form : {pc::Colours::kPc, pc::Colours::kConsole, pc::Colours::kTerminal}) {
    Vt whole(1, 80), changed(1, 80);
    for (int from = 0; from < 256; ++from) {
      for (int to = 0; to < 256; ++to) {
        const auto a = static_cast<uint8_t>(from), b = static_cast<uint8_t>(to);
        const std::string change = pc::sgrChange(from, b, form);
        whole.feed("\x1b[H" + pc::sgrFor(a, form) + pc::sgrFor(b, form) + "x");
        changed.feed("\x1b[H" + pc::sgrFor(a, form) + change + "x");
        ASSERT_EQ(changed.at(1, 1).fg, whole.at(1, 1).fg) << from << " -> " << to;
        ASSERT_EQ(changed.at(1, 1).bg, whole.at(1, 1).bg) << from << " -> " << to;
        ASSERT_EQ(changed.at(1, 1).bold, whole.at(1, 1).bold) << from << " -> " << to;
        ASSERT_LE(change.size(), pc::sgrFor(b, form).size()) << from << " -> " << to;
      }
    }
    EXPECT_EQ(changed.strays(), 0);
  }
  const struct {
    int from;
    uint8_t to;
    pc::Colours form;
    const char* sgr;
  } cases[] = {
      {0x07, 0x0F, pc::Colours::kPc, "\x1b[38;5;231m"},  // the foreground alone
      {0x07, 0x17, pc::Colours::kPc, "\x1b[48;5;19m"},   // the background alone
      {0x07, 0x70, pc::Colours::kPc, "\x1b[38;5;16;48;5;248m"},
      {0x100, 0x07, pc::Colours::kPc, "\x1b[38;5;248;48;5;16m"},  // from the terminal's own
      {-1, 0x07, pc::Colours::kConsole, "\x1b[37;40m"},
      {0x07, 0x0E, pc::Colours::kTerminal, "\x1b[1;93m"},   // bright: bold on
      {0x0F, 0x0E, pc::Colours::kTerminal, "\x1b[93m"},     // still bright
      {0x0E, 0x07, pc::Colours::kTerminal, "\x1b[22;37m"},  // bold off
  };
  for (const auto& c : cases) EXPECT_EQ(pc::sgrChange(c.from, c.to, c.form), c.sgr) << c.sgr;
}

// Terminals give SGR 37 and 97 nearly one colour; the PC's light grey and
// bright white are far apart. By default every colour is the nearest of the
// 256-colour forms whose values no terminal changes (16-255), so normal and
// highlight differ as on the PC; asked for, the terminal's own palette, with
// the bright colours in bold.
TEST(TerminalOutput, TheColoursChosenKeepGreyAndWhiteApart) {
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      const uint8_t attr = static_cast<uint8_t>(bg * 16 + fg);
      SCOPED_TRACE("attr " + std::to_string(attr));
      const struct {
        pc::Colours form;
        int fg, bg;
        bool bold;
      } forms[] = {
          {pc::Colours::kPc, shownColour(fg), shownColour(bg), false},
          {pc::Colours::kConsole, ansiColour(fg, false), ansiColour(bg, true), false},
          {pc::Colours::kTerminal, ansiColour(fg, false), ansiColour(bg, true), fg >= 8},
      };
      for (const auto& f : forms) {
        Vt vt(1, 80);
        // After a highlighted cell, as in a card's line.
        vt.feed(pc::sgrFor(pc::attr::kHighlight, f.form) + pc::sgrFor(attr, f.form) + "x");
        EXPECT_EQ(vt.at(1, 1).fg, f.fg);
        EXPECT_EQ(vt.at(1, 1).bg, f.bg);
        EXPECT_EQ(vt.at(1, 1).bold, f.bold);
        EXPECT_EQ(vt.strays(), 0);
      }
    }
  }
  // Each within 12 of the PC's value, channel by channel.
  for (int c = 0; c < 16; ++c) {
    const Rgb pcc = pcRgb(c), shown = indexedRgb(nearestIndexed(c));
    EXPECT_LE(std::abs(shown.r - pcc.r) + std::abs(shown.g - pcc.g) + std::abs(shown.b - pcc.b),
              3 * 12)
        << "colour " << c;
  }
  // And through the device, the viewers' pairs.
  PipeTerminal t(25, 80);
  pc::TextScreen screen;
  screen.set(1, 1, pc::Cell{'n', pc::attr::kNormal});
  screen.set(1, 2, pc::Cell{'h', pc::attr::kHighlight});
  screen.set(1, 3, pc::Cell{'i', pc::attr::kInverse});
  t.device->present(screen);
  Vt vt(25, 80);
  vt.feed(t.take());
  EXPECT_EQ(vt.at(1, 1).fg, Vt::kIndexed + 248);  // #A8A8A8
  EXPECT_EQ(vt.at(1, 2).fg, Vt::kIndexed + 231);  // #FFFFFF
  EXPECT_EQ(vt.at(1, 3).bg, Vt::kIndexed + 248);
  EXPECT_EQ(vt.at(1, 3).fg, Vt::kIndexed + 16);
}

TEST(TerminalOutput, EveryByteShowsAsAGlyphNeverAControlCode) {
  for (int b = 0; b < 256; ++b) {
    const std::string& g = pc::glyphUtf8(static_cast<uint8_t>(b));
    ASSERT_FALSE(g.empty()) << b;
    unsigned char first = static_cast<unsigned char>(g[0]);
    EXPECT_FALSE(first < 0x20 || first == 0x7f) << "byte " << b;
    EXPECT_FALSE(g.size() == 2 && first == 0xc2 && static_cast<unsigned char>(g[1]) < 0xa0)
        << "byte " << b << " shows as a C1 control";
    if (b >= 32 && b < 127) {
      EXPECT_EQ(g, std::string(1, static_cast<char>(b)));
    }
  }
  EXPECT_EQ(pc::glyphUtf8(0), " ");
  EXPECT_EQ(pc::glyphUtf8(255), " ");
  EXPECT_EQ(pc::glyphUtf8(1), "\u263A");    // ☺
  EXPECT_EQ(pc::glyphUtf8(13), "\u266A");   // ♪
  EXPECT_EQ(pc::glyphUtf8(27), "\u2190");   // ←
  EXPECT_EQ(pc::glyphUtf8(127), "\u2302");  // ⌂
  EXPECT_EQ(pc::glyphUtf8(201), "\u2554");  // ╔
  EXPECT_EQ(pc::glyphUtf8(205), "\u2550");  // ═
}

TEST(TerminalOutput, FramesMatchTheScreenChangeAfterChange) {
  PipeTerminal t(25, 80);
  Vt vt(25, 80);
  pc::TextScreen screen;
  std::mt19937 rng(20260101);
  for (int step = 0; step < 300; ++step) {
    int changes = step % 10 == 0 ? 400 : 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) {
      // Mostly the three pairs, sometimes any attribute; every byte value.
      static const uint8_t kPairs[] = {0x07, 0x70, 0x0F};
      uint8_t a = rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : kPairs[rng() % 3];
      screen.set(1 + rng() % 25, 1 + rng() % 80, pc::Cell{static_cast<uint8_t>(rng()), a});
    }
    if (step % 7 == 0) screen.newLine();
    screen.setCursor(1 + rng() % 25, 1 + rng() % 81);
    screen.setCursorVisible(rng() % 2 == 0);
    t.device->present(screen);
    vt.feed(t.take());
    ASSERT_TRUE(showsScreen(vt, screen, 25)) << "after step " << step;
    ASSERT_EQ(vt.cursorVisible(), screen.cursorVisible()) << "after step " << step;
    if (screen.cursorVisible()) {
      ASSERT_EQ(vt.cursorRow(), screen.cursorRow());
      ASSERT_EQ(vt.cursorColumn(), std::min(screen.cursorColumn(), 80));
    }
  }
  EXPECT_EQ(vt.strays(), 0);
}

TEST(TerminalOutput, OnlyWhatChangedIsWritten) {
  PipeTerminal t(25, 80);
  pc::TextScreen screen;
  screen.write("Sopra");
  t.device->present(screen);
  t.take();
  t.device->present(screen);
  EXPECT_EQ(t.take(), "") << "an unchanged frame";
  screen.set(5, 10, pc::Cell{'X', pc::attr::kNormal});
  t.device->present(screen);
  EXPECT_EQ(t.take(), "\x1b[5;10HX");
  screen.set(5, 11, pc::Cell{201, pc::attr::kInverse});
  t.device->present(screen);
  EXPECT_EQ(t.take(), pc::sgrFor(pc::attr::kInverse, pc::Colours::kPc) + "\u2554")
      << "the next cell: no cursor move";
}

// Between two changed cells of a row the cursor goes the cheapest way: over
// an unchanged gap in the colours in force by writing its cells again, when
// that is no longer than a forward move; else by the forward move; never by
// an absolute move when a shorter way is there.
TEST(TerminalOutput, UnchangedGapsCostTheLeastBytes) {
  const struct {
    const char* what;
    std::vector<int> columns;  // cells of row 5 that change to 'X', left to right
    std::string want;
  } cases[] = {
      {"one blank between", {10, 12}, "\x1b[5;10HX X"},
      {"four blanks: as long as a forward move", {10, 15}, "\x1b[5;10HX    X"},
      {"five blanks: a forward move", {10, 16}, "\x1b[5;10HX\x1b[5CX"},
      {"a long gap: a forward move, shorter than an absolute one",
       {10, 40},
       "\x1b[5;10HX\x1b[29CX"},
      {"a gap in another colour: a forward move", {2, 8}, "\x1b[5;2HX\x1b[5CX"},
      {"one cell in another colour", {2, 4}, "\x1b[5;2HX\x1b[CX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipeTerminal t(25, 80);
    pc::TextScreen screen;
    for (int col = 3; col <= 7; ++col) screen.set(5, col, pc::Cell{'i', pc::attr::kInverse});
    t.device->present(screen);
    t.take();
    for (int col : c.columns) screen.set(5, col, pc::Cell{'X', pc::attr::kNormal});
    t.device->present(screen);
    EXPECT_EQ(t.take(), c.want);
  }
}

TEST(TerminalOutput, SizesOfTheTerminal) {
  pc::TextScreen screen;
  for (int r = 1; r <= 25; ++r) screen.set(r, 1, pc::Cell{static_cast<uint8_t>('A' + r - 1), 7});
  const struct {
    int rows, columns;
    bool notice;
    int shownRows;
  } cases[] = {
      {25, 80, false, 25}, {24, 80, false, 24}, {30, 100, false, 25},
      {23, 80, true, 0},   {24, 79, true, 0},   {10, 40, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PipeTerminal t(c.rows, c.columns);
    Vt vt(c.rows, c.columns);
    screen.setCursor(25, 2);
    screen.setCursorVisible(true);
    t.device->present(screen);
    std::string out = t.take();
    vt.feed(out);
    if (c.notice) {
      std::string notice = std::string(pc::TerminalDevice::kTooSmall).substr(0, c.columns);
      while (notice.back() == ' ') notice.pop_back();
      EXPECT_EQ(vt.rowText(1), notice);
      EXPECT_EQ(vt.rowText(2), "");
      EXPECT_FALSE(vt.cursorVisible());
      // Enlarged: the whole screen comes back.
      t.device->resize(25, 80);
      Vt big(25, 80);
      big.feed(out + t.take());
      EXPECT_TRUE(showsScreen(big, screen, 25));
      continue;
    }
    EXPECT_TRUE(showsScreen(vt, screen, c.shownRows));
    EXPECT_EQ(out.find("\x1b[25;"), c.shownRows == 25 ? out.find("\x1b[25;") : std::string::npos)
        << "row 25 written on a 24-row terminal";
    // The cursor on row 25 cannot be shown on 24 rows.
    EXPECT_EQ(vt.cursorVisible(), c.shownRows == 25);
    for (int r = 1; r <= c.rows; ++r)
      for (int col = 81; col <= c.columns; ++col) EXPECT_EQ(vt.at(r, col).glyph, " ");
    for (int r = 26; r <= c.rows; ++r) EXPECT_EQ(vt.rowText(r), "");
  }
}

TEST(TerminalOutput, BeepIsBel) {
  PipeTerminal t(25, 80);
  t.take();
  t.device->beep();
  EXPECT_EQ(t.take(), "\a");
}

TEST(TerminalKeys, KeysComeFromTheInputAndWaitDuringSleeps) {
  PipeTerminal t(25, 80);
  EXPECT_TRUE(t.device->nextKey(0).none());
  t.typeBytes("\x1bOP\x1b[21;3~");
  EXPECT_EQ(t.device->nextKey(-1), pc::keys::f(1));
  EXPECT_EQ(t.device->nextKey(0), pc::keys::kAltF10);
  t.typeBytes("a");
  t.device->sleepMs(30);  // the key typed meanwhile stays in the buffer
  EXPECT_EQ(t.device->nextKey(0), pc::Key::character('a'));
  // Bytes that make no key do not end a wait early with nothing.
  t.typeBytes("\x1b[200~b");
  EXPECT_EQ(t.device->nextKey(1000), pc::Key::character('b'));
}

// With --mouse a press is the key named where it lands on the frame the
// terminal shows, within the areas offered; release, other clicks and,
// without --mouse, every report make no key.
TEST(TerminalKeys, AClickComesAsTheKeyNamedOnTheFrameShown) {
  pc::ClickAreas areas;
  areas.add({10, 1, 10, 80});
  auto showing = [](const char* text) {
    pc::TextScreen s;
    s.setCursor(10, 5);
    s.write(text);
    s.setCursor(11, 5);
    s.write("F9 outside");
    return s;
  };
  const struct {
    bool mouse;
    const char* shown;
    const char* bytes;
    pc::Key want;
  } cases[] = {
      {true, "F3 Home", "\x1b[<0;5;10M\x1b[<0;5;10m", pc::keys::f(3)},
      {true, "F3 Home", "\x1b[<0;9;10M", pc::keys::kHome},
      {true, "F4 Home", "\x1b[<0;5;10M", pc::keys::f(4)},             // the frame shown now
      {true, "F3 Home", "\x1b[<0;5;11Mx", pc::Key::character('x')},   // outside the areas
      {true, "F3 Home", "\x1b[<2;5;10Mx", pc::Key::character('x')},   // another button
      {true, "F3 Home", "\x1b[<0;7;10Mx", pc::Key::character('x')},   // a blank
      {false, "F3 Home", "\x1b[<0;5;10Mx", pc::Key::character('x')},  // no --mouse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mouse ? "" : "no --mouse, ") + c.shown + ", " + (c.bytes + 1));
    PipeTerminal t(25, 80, true, "UTF-8", c.mouse);
    t.device->setClickAreas(areas);
    t.device->present(showing(c.shown));
    t.typeBytes(c.bytes);
    EXPECT_EQ(pc::keyName(t.device->nextKey(1000)), pc::keyName(c.want));
    EXPECT_TRUE(t.device->nextKey(0).none());
  }
}

// A sequence that makes no key (a paste mark, a mouse report, a key of a
// newer keyboard protocol) must not hide the keys behind it in its burst:
// they are waiting, so a look without waiting finds them and emptying the
// keyboard takes them away.
TEST(TerminalKeys, KeysBehindASequenceThatMakesNoneAreWaiting) {
  const char* const bursts[] = {"\x1b[200~", "\x1b[<0;10;5M", "\x1b[97;6u", "\x1b[I"};
  for (const char* b : bursts) {
    PipeTerminal t(25, 80);
    t.typeBytes(std::string(b) + "x");
    EXPECT_EQ(t.device->nextKey(0), pc::Key::character('x')) << b + 1;

    PipeTerminal u(25, 80);
    u.typeBytes(std::string(b) + "y" + b + "z");
    {
      pc::Pc machine(*u.device);
      machine.flushKeys();
    }
    EXPECT_TRUE(u.device->nextKey(0).none()) << b + 1;
  }
}

// The notice hides the screen: a key typed then would act on a card no one
// sees, so it waits for the screen to come back, whether its bytes were
// still in the terminal or already read when the terminal shrank.
TEST(TerminalKeys, KeysTypedOnTheTooSmallNoticeWaitForTheScreen) {
  const struct {
    const char* before;  // typed and read before the terminal shrinks
    const char* during;  // typed while the notice is shown
    std::vector<pc::Key> held;
  } cases[] = {
      {"", "\x1bOQ\x1b[1;3P", {pc::keys::f(2), pc::keys::kAltF1}},
      {"ab", "", {pc::Key::character('b')}},
      {"ab", "\x07", {pc::Key::character('b'), pc::keys::kAltF1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("before '") + c.before + "', during '" + c.during + "'");
    PipeTerminal t(25, 80);
    pc::TextScreen screen;
    t.device->present(screen);
    t.typeBytes(c.before);
    if (*c.before) {
      EXPECT_EQ(t.device->nextKey(0), pc::Key::character(c.before[0]));
    }
    t.device->resize(23, 80);
    t.typeBytes(c.during);
    EXPECT_TRUE(t.device->nextKey(0).none());
    t.device->sleepMs(1);
    EXPECT_TRUE(t.device->nextKey(0).none());
    int fds[2];
    EXPECT_EQ(t.device->waitFds(fds), 1) << "only the wake-up of a resize is waited on";
    t.device->resize(25, 80);
    for (pc::Key k : c.held) EXPECT_EQ(t.device->nextKey(0), k);
    EXPECT_TRUE(t.device->nextKey(0).none());
  }
}

TEST(TerminalKeys, AKeyboardThatIsGoneEndsTheProgram) {
  PipeTerminal t(25, 80);
  t.closeKeyboard();
  EXPECT_THROW(t.device->nextKey(-1), pc::ProgramExit);
}

}  // namespace
