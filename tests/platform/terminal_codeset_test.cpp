// The terminal in a locale that is not UTF-8: every glyph in the locale's
// own codeset, DEC line drawing or ASCII, never a byte the terminal reads
// as a control; typed bytes of the codeset arrive as their characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/term/codeset.h"
#include "platform/term/keydecoder.h"
#include "platform/term/terminal.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"

namespace {

using testing_support::PipeTerminal;
using testing_support::Vt;

// The bytes a glyph sends, with the line-drawing switches taken out.
std::string withoutSwitches(std::string g) {
  for (std::string_view sw : {pc::Codeset::kLineDrawing, pc::Codeset::kAscii})
    for (size_t at; (at = g.find(sw)) != std::string::npos;) g.erase(at, sw.size());
  return g;
}

TEST(Codeset, EveryGlyphIsDrawnWithoutAControlByte) {
  const struct {
    const char* name;
    bool utf8;
    unsigned char highest;  // the highest byte any glyph may send
  } cases[] = {
      {"UTF-8", true, 0xF4},
      {"utf8", true, 0xF4},
      {"ISO-8859-1", false, 0xFF},
      {"ISO-8859-15", false, 0xFF},
      {"KOI8-R", false, 0xFF},
      {"ANSI_X3.4-1968", false, 0x7E},
      {"NO-SUCH-CODESET", false, 0x7E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pc::Codeset set(c.name);
    EXPECT_EQ(set.utf8(), c.utf8);
    EXPECT_EQ(set.typedTable() == nullptr, c.utf8);
    for (int b = 0; b < 256; ++b) {
      const std::string& g = set.glyph(static_cast<uint8_t>(b));
      if (c.utf8) {
        EXPECT_EQ(g, pc::glyphUtf8(static_cast<uint8_t>(b)));
        continue;
      }
      const std::string bytes = withoutSwitches(g);
      ASSERT_EQ(bytes.size(), 1u) << "byte " << b << " is one cell";
      const unsigned char shown = static_cast<unsigned char>(bytes[0]);
      EXPECT_FALSE(shown < 0x20 || shown == 0x7F || (shown >= 0x80 && shown < 0xA0))
          << "byte " << b << " as a control";
      EXPECT_LE(shown, c.highest) << "byte " << b;
      if (b >= 0x20 && b < 0x7F) {
        EXPECT_EQ(g, std::string(1, static_cast<char>(b)));
      }
    }
  }
}

TEST(Codeset, GlyphsInTheCodesetThenLineDrawingThenLikeness) {
  const struct {
    const char* codeset;
    uint8_t cp437;
    const char* shown;
  } cases[] = {
      {"ISO-8859-1", 0x82, "\xE9"},               // é, Latin-1's own
      {"ISO-8859-1", 0x85, "\xE0"},               // à
      {"ISO-8859-1", 0xF8, "\xB0"},               // °
      {"ISO-8859-1", 0xC9, "\x1b(0l\x1b(B"},      // ╔, a corner in line drawing
      {"ISO-8859-1", 0xCD, "\x1b(0q\x1b(B"},      // ═
      {"ISO-8859-1", 0xBA, "\x1b(0x\x1b(B"},      // ║
      {"ISO-8859-1", 0xC7, "\x1b(0t\x1b(B"},      // ╟
      {"ISO-8859-1", 0x1A, ">"},                  // →, the viewers' /D
      {"ISO-8859-1", 0x18, "^"},                  // ↑, /A
      {"ISO-8859-1", 0x01, "?"},                  // ☺: nothing like it
      {"ANSI_X3.4-1968", 0x82, "e"},              // é without its accent
      {"ANSI_X3.4-1968", 0xF8, "\x1b(0f\x1b(B"},  // °
      {"ANSI_X3.4-1968", 0x9C, "\x1b(0}\x1b(B"},  // £
      {"ANSI_X3.4-1968", 0x19, "v"},              // ↓
      {"ANSI_X3.4-1968", 0x00, " "},
      {"ANSI_X3.4-1968", 0xFF, " "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::Codeset(c.codeset).glyph(c.cp437), c.shown)
        << c.codeset << ", byte " << int(c.cp437);
}

TEST(Codeset, TypedBytesOfASingleByteCodesetAreItsCharacters) {
  const pc::Codeset latin1("ISO-8859-1");
  pc::StringSource bytes("citt\xE0\x85!\xE9\x1b[1;3P\x07");  // 0x85: a C1 control
  pc::KeyDecoder decoder(bytes);
  decoder.setTypedTable(latin1.typedTable());
  std::string got;
  while (!bytes.done() || !decoder.idle()) {
    const pc::Key k = decoder.next(0);
    if (k.isExtended())
      got += "<" + pc::keyName(k) + ">";
    else if (!k.none())
      got += static_cast<char>(k.ch);
  }
  EXPECT_EQ(got, "citt\x85!\x82<Alt-F1><Alt-F1>");
  EXPECT_EQ(pc::Codeset("ANSI_X3.4-1968").typed(0xE9), 0) << "not a character in ASCII";
}

// The viewer's frame and an accented title, through the device into an
// 8-bit terminal in a Latin-1 locale: what it shows, and no C1 control.
TEST(Codeset, ALatin1TerminalShowsTheFrameAndTheLettersAndNoControl) {
  PipeTerminal t(25, 80, true, "ISO-8859-1");
  Vt vt(25, 80);
  vt.setLatin1(true);
  pc::TextScreen screen;
  const std::string top = "\xC9\xCD\xCD\xCD\xBB",
                    middle =
                        "\xBA"
                        "citt\x85"
                        "\xBA",
                    bottom = "\xC8\xCD\xCD\xCD\xBC";
  screen.setCursor(1, 1);
  screen.write(top);
  screen.setCursor(2, 1);
  screen.write(middle);
  screen.setCursor(3, 1);
  screen.write(bottom);
  t.device->present(screen);
  const std::string out = t.take();
  vt.feed(out);
  EXPECT_EQ(vt.rowText(1), "\u250C\u2500\u2500\u2500\u2510");
  EXPECT_EQ(vt.rowText(2), "\u2502citt\u00E0\u2502");
  EXPECT_EQ(vt.rowText(3), "\u2514\u2500\u2500\u2500\u2518");
  EXPECT_EQ(vt.strays(), 0);
  for (unsigned char b : out) EXPECT_FALSE(b >= 0x80 && b < 0xA0) << "a C1 byte " << int(b);
  // A run of frame pieces switches to line drawing once.
  EXPECT_NE(out.find("\x1b(0lqqqk\x1b(B"), std::string::npos);
  t.device->restore();
  vt.feed(t.take());
  vt.feed("q");
  EXPECT_EQ(vt.at(1, 1).glyph, "q") << "the shell gets ASCII back";
}

// A change that skips an unchanged cell may write that cell again instead
// of moving over it: in the terminal's codeset, as the frame was drawn.
TEST(Codeset, AGapWrittenAgainIsInTheTerminalsCodeset) {
  PipeTerminal t(25, 80, true, "ISO-8859-1");
  Vt vt(25, 80);
  vt.setLatin1(true);
  pc::TextScreen screen;
  screen.write("\xC9\xCD\xCD\xCD\xBB");
  t.device->present(screen);
  vt.feed(t.take());
  // Columns 2 and 4 change; column 3 between them stays a frame piece.
  screen.setCursor(1, 2);
  screen.write("a");
  screen.setCursor(1, 4);
  screen.write("b");
  t.device->present(screen);
  const std::string out = t.take();
  vt.feed(out);
  EXPECT_EQ(vt.rowText(1), "\u250Ca\u2500b\u2510");
  EXPECT_EQ(vt.strays(), 0);
  for (unsigned char b : out) EXPECT_FALSE(b >= 0x80 && b < 0xA0) << "a C1 byte " << int(b);
  t.device->restore();
}

}  // namespace
