// navo --print and keycards --print on the scripted device: the rows written
// on the console are the rows of the frame NAVO draws, cell by cell; what
// cannot be shown is the viewer's message and status 1.
#include "viewer/print.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "tests/support/golden.h"
#include "tests/viewer/fixture.h"
#include "viewer/navo.h"

namespace {

using testing_support::rowUtf8;
using viewer_test::CardSpec;
using viewer_test::Rig;

// Where NAVO drew its card: the frame's top-left corner in the card area.
std::pair<int, int> frameCorner(const pc::TextScreen& s) {
  for (int row = 4; row <= 22; ++row)
    for (int col = 1; col <= 79; ++col)
      if (s.at(row, col).ch == 0xC9) return {row, col};
  return {0, 0};
}

// NAVO's screen while it waits on card 1 of these lines.
pc::TextScreen navoScreen(const std::vector<std::string>& lines) {
  Rig rig;
  rig.addCards("NAVO", {{1, lines}});
  try {
    viewer::runNavo(*rig.pc, "");
  } catch (const pc::ScriptEnded&) {
  }
  return rig.device.lastFrame();
}

TEST(NavoPrint, RowsAreTheFrameNavoDrawsCellByCell) {
  const std::vector<std::vector<std::string>> cards = {
      {"Solo il titolo"},
      {"/IMarkup/N", "normale /Hevidenza", "ancora/N frecce /A/B/S/D //", ":F1=2 R=3"},
      {"Troppo larga", std::string(70, 'a') + std::string(20, 'b'), "dopo"},
      {"Titolo", "resta /Hevidenziato"},  // the colours run on into the frame
      {"/I  blank in inverse  /N", "  rientro", "", "fine"},
  };
  for (const auto& lines : cards) {
    SCOPED_TRACE(lines[0]);
    const pc::TextScreen viewer = navoScreen(lines);
    const auto [top, left] = frameCorner(viewer);
    ASSERT_NE(top, 0);
    int bottom = top;
    while (viewer.at(bottom, left).ch != 0xC8) ++bottom;

    Rig rig;
    rig.addCards("NAVO", {{1, lines}});
    EXPECT_EQ(viewer::runNavoPrint(*rig.pc, {"1"}), 0);
    const pc::TextScreen& out = rig.screen();
    for (int row = top; row <= bottom; ++row) {
      const int line = row - top + 1;
      for (int col = left; col <= 79; ++col) {
        const pc::Cell want = viewer.at(row, col);
        const pc::Cell got = out.at(line, col - left + 1);
        // A blank in normal colours at the end may be left out.
        if (got == pc::Cell{} && want.ch == ' ' && want.attr == pc::attr::kNormal) continue;
        ASSERT_EQ(got, want) << "row " << row << ", column " << col;
      }
    }
    EXPECT_EQ(out.cursorRow(), bottom - top + 2);  // one line per row, then nothing
    EXPECT_EQ(rowUtf8(out, bottom - top + 2), "");
    EXPECT_EQ(out.color(), pc::attr::kNormal);
    EXPECT_EQ(rig.device.beeps(), 0);
  }
}

TEST(NavoPrint, WhatCannotBeShownIsTheViewersMessage) {
  const auto files = viewer_test::buildCardFiles({{1, {"Uno"}}, {3, {"Tre"}}});
  struct Case {
    std::vector<std::string> words;
    bool withFiles;
    std::string message;  // UTF-8
    int status;
  };
  const std::vector<Case> cases = {
      {{"2"}, true, "La scheda 2 non esiste", 1},
      {{"99999"}, true, "La scheda 99999 non esiste", 1},
      {{"0"}, true, "Errore in lettura indice scheda 0", 1},
      {{"-3"}, true, "Errore in lettura indice scheda-3", 1},
      {{"1"}, false, "Non trovo il file dati NAVO.TXT", 1},
      {{"1", "Le", "Mie", "Carte"}, false, "Non trovo il file dati Le Mie Carte.TXT", 1},
      {{"tre"}, true, "Non è un numero di scheda: tre", 2},
      {{"3x"}, true, "Non è un numero di scheda: 3x", 2},
      {{"-"}, true, "Non è un numero di scheda: -", 2},
      {{"12345678901"}, true, "Non è un numero di scheda: 12345678901", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    Rig rig;
    if (c.withFiles) {
      rig.files->files["NAVO.TXT"] = files.text;
      rig.files->files["NAVO.IND"] = files.index;
    }
    EXPECT_EQ(viewer::runNavoPrint(*rig.pc, c.words), c.status);
    EXPECT_EQ(rowUtf8(rig.screen(), 1), c.message);
    EXPECT_EQ(rowUtf8(rig.screen(), 2), "");
  }
}

TEST(NavoPrint, TheNameAfterTheNumberIsTheBase) {
  Rig rig;
  rig.addCards("Storia", {{1, {"Uno"}}, {2, {"Seconda scheda"}}});
  EXPECT_EQ(viewer::runNavoPrint(*rig.pc, {"+2", "Storia"}), 0);
  EXPECT_NE(rowUtf8(rig.screen(), 2).find("Seconda scheda"), std::string::npos);
  EXPECT_EQ(rig.files->opened, (std::vector<std::string>{"Storia.TXT", "Storia.IND"}));
}

}  // namespace
