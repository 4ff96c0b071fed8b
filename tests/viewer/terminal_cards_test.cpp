// Both shipped hypertexts walked card by card on the terminal device, its
// bytes run through the tests' terminal: after every change the terminal
// shows exactly the screen, cell by cell, glyph and colours. However the
// device saves bytes between frames, what the user sees stays the PC's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "keycards/keycards.h"
#include "platform/cp437.h"
#include "platform/memfiles.h"
#include "platform/pc.h"
#include "platform/term/terminal.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"
#include "tests/support/tempdir.h"
#include "viewer/engine.h"
#include "viewer/navo.h"

namespace {

using testing_support::fileBytes;

// The colours a terminal shows for a cell of PC attribute attr written
// afresh, in the device's colour form: what every later frame must keep.
testing_support::Vt::Cell freshCell(uint8_t attr) {
  testing_support::Vt vt(1, 1);
  vt.feed(pc::sgrFor(attr, pc::Colours::kPc) + "x");
  return vt.at(1, 1);
}

// The first cell where the terminal shows something else than the screen.
std::string firstDifference(const testing_support::Vt& vt, const pc::TextScreen& screen) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const pc::Cell& want = screen.at(r, c);
      const testing_support::Vt::Cell& got = vt.at(r, c);
      const testing_support::Vt::Cell fresh = freshCell(want.attr);
      if (got.glyph != pc::glyphUtf8(want.ch) || got.fg != fresh.fg || got.bg != fresh.bg ||
          got.bold != fresh.bold)
        return "cell " + std::to_string(r) + "," + std::to_string(c) + " shows '" + got.glyph +
               "', the screen has byte " + std::to_string(want.ch) + " attribute " +
               std::to_string(want.attr);
    }
  return "";
}

TEST(TerminalCards, EveryCardOfBothHypertextsShowsAsTheScreen) {
  const struct {
    const char* base;
    viewer::ViewerConfig config;
  } cases[] = {
      {"NAVO", viewer::navoConfig()},
      {"KEYCARDS", keycards::keycardsConfig()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const std::string dir = NAVO_HYPERTEXT_DIR "/";
    const std::string text = fileBytes(dir + c.base + ".TXT");
    const std::string index = fileBytes(dir + c.base + ".IND");
    auto files = std::make_unique<pc::MemoryFiles>();  // views of the two strings
    files->add(std::string(c.base) + ".TXT", text);
    files->add(std::string(c.base) + ".IND", index);
    ASSERT_GT(index.size(), 6u) << "the hypertext is not built";

    testing_support::PipeTerminal t(25, 80);
    testing_support::Vt vt(25, 80);
    pc::Pc machine(*t.device, std::move(files));
    viewer::Viewer v(machine, c.config);
    ASSERT_TRUE(v.start(""));
    machine.present();
    vt.feed(t.take());
    int shown = 0;
    for (size_t r = 0; r + 6 <= index.size(); r += 6) {
      if (index.substr(r, 6) == std::string(6, '\0')) continue;  // no card of that number
      const int n = static_cast<int>(r / 6 + 1);
      if (!v.showCard(n).empty()) continue;
      machine.present();
      vt.feed(t.take());
      ASSERT_EQ(firstDifference(vt, machine.screen()), "") << "card " << n;
      ++shown;
    }
    EXPECT_GT(shown, 40);
    EXPECT_EQ(vt.strays(), 0);
  }
}

}  // namespace
