// Clicks on the shipped hypertexts as a person makes them: a click on a key's
// name in the card or on the status line does exactly what that key does
// (the same card, history, screen and beeps as the key pressed), and a
// click anywhere else does nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keycards/keycards.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"
#include "viewer/engine.h"
#include "viewer/navo.h"

namespace {

using testing_support::fileBytes;

namespace keys = pc::keys;
using pc::Key;

std::string screenText(const pc::TextScreen& s, int lastRow = pc::TextScreen::kRows) {
  std::string t;
  for (int r = 1; r <= lastRow; ++r) t += s.rowText(r) + "\n";
  return t;
}

enum class Hypertext { kNavo, kKeycards };

// One viewer over a shipped hypertext on the scripted device.
struct Viewing {
  viewer_test::Rig rig;
  std::unique_ptr<viewer::Viewer> v;

  // False (the test skips) when the build made no such hypertext.
  bool start(Hypertext h) {
    const std::string base = h == Hypertext::kNavo ? "NAVO" : "KEYCARDS";
    const std::string text = fileBytes(NAVO_HYPERTEXT_DIR "/" + base + ".TXT");
    const std::string index = fileBytes(NAVO_HYPERTEXT_DIR "/" + base + ".IND");
    if (text.empty() || index.empty()) return false;
    rig.files->files[base + ".TXT"] = text;
    rig.files->files[base + ".IND"] = index;
    v = std::make_unique<viewer::Viewer>(
        *rig.pc, h == Hypertext::kNavo ? viewer::navoConfig() : keycards::keycardsConfig());
    return v->start(base);
  }
  void press(Key k) {
    rig.device.type(k);
    v->navigationPass();
  }
};

// Where a name stands on screen: the first row from `fromRow` that holds
// `context`, at `offset` characters into it (CP437, as the screen holds
// it). The status line holds the prompt only while the pass waits, so
// there it is found in the prompt, which is written from column 3.
struct Spot {
  const char* context;
  int offset = 0;
  int fromRow = 1;
};
constexpr int kStatusLine = 24;
constexpr int kCardAreaEnd = 22;

bool find(const Viewing& run, const Spot& spot, int* row, int* column) {
  if (spot.fromRow == kStatusLine) {
    const size_t at = run.v->config().prompt.find(spot.context);
    *row = kStatusLine;
    *column = static_cast<int>(at) + 3 + spot.offset;
    return at != std::string::npos;
  }
  const pc::TextScreen& s = run.rig.screen();
  for (int r = spot.fromRow; r <= s.rows(); ++r) {
    const size_t at = s.rowText(r).find(spot.context);
    if (at == std::string::npos) continue;
    *row = r;
    *column = static_cast<int>(at) + 1 + spot.offset;
    return true;
  }
  return false;
}

struct ClickCase {
  const char* what;
  Hypertext hypertext;
  std::vector<Key> before;  // pressed first, to reach the card clicked on
  Spot spot;
  std::vector<Key> keys;  // what the click stands for, pressed on the other run
  // Keys that come after the click within the same pass (the help card's
  // Return), on both runs.
  std::vector<Key> after = {};
};

TEST(Clicks, OnAKeysNameActAsThatKey) {
  const ClickCase cases[] = {
      {"F2 in the base card of the guide", Hypertext::kNavo, {}, {"F2   I tasti", 0}, {keys::f(2)}},
      {"F10, not F1", Hypertext::kNavo, {}, {"F10  Da dove", 2}, {keys::f(10)}},
      {"Home inside a card", Hypertext::kNavo, {keys::f(2)}, {"Home, Esc e Tab", 1}, {keys::kHome}},
      {"an arrow glyph in a card",
       Hypertext::kNavo,
       {keys::f(2)},
       {"\x1A la prima", 0},
       {keys::kRight}},
      {"Return in a card",
       Hypertext::kNavo,
       {keys::f(2), keys::f(1)},
       {"Return: i tasti", 3},
       {keys::kReturn}},
      {"the status line's Alt-F1, then Return",
       Hypertext::kNavo,
       {},
       {"Alt-F1=aiuto", 0, kStatusLine},
       {keys::kAltF1},
       {keys::kReturn}},
      {"the status line's left arrow",
       Hypertext::kNavo,
       {keys::f(2), keys::f(1)},
       {"F1..F10, \x1B\x1A", 9, kStatusLine},
       {keys::kLeft}},
      {"the status line's F10 in F1..F10",
       Hypertext::kNavo,
       {},
       {"F1..F10,", 5, kStatusLine},
       {keys::f(10)}},
      {"F3 in the reference's menu", Hypertext::kKeycards, {}, {"F3  R - W", 1}, {keys::f(3)}},
      {"the status line's Ret",
       Hypertext::kKeycards,
       {keys::f(1)},
       {"Ret=menu", 0, kStatusLine},
       {keys::kReturn}},
      {"the status line's Home",
       Hypertext::kKeycards,
       {keys::f(1)},
       {"Home=base", 3, kStatusLine},
       {keys::kHome}},
      {"the status line's Alt-F2, then a search",
       Hypertext::kKeycards,
       {},
       {"Alt-F2=cerca", 4, kStatusLine},
       {keys::kAltF2},
       {Key::character('B'), Key::character('E'), Key::character('E'), Key::character('P'),
        keys::kReturn}},
      {"an arrow glyph in an index card",
       Hypertext::kKeycards,
       {keys::f(1)},
       {"\x1A indice I-P", 0},
       {keys::kRight}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    Viewing clicked, typed;
    if (!clicked.start(c.hypertext) || !typed.start(c.hypertext))
      GTEST_SKIP() << "no built hypertexts in " NAVO_HYPERTEXT_DIR;
    for (Key k : c.before) {
      clicked.press(k);
      typed.press(k);
    }
    const int16_t from = clicked.v->shownCard();
    int row = 0, column = 0;
    ASSERT_TRUE(find(clicked, c.spot, &row, &column)) << c.spot.context << " on\n"
                                                      << screenText(clicked.rig.screen());

    clicked.rig.device.click(row, column);
    for (Key k : c.after) clicked.rig.device.type(k);
    clicked.v->navigationPass();
    for (Key k : c.keys) typed.rig.device.type(k);
    for (Key k : c.after) typed.rig.device.type(k);
    typed.v->navigationPass();

    EXPECT_TRUE(clicked.rig.device.scriptDone());
    EXPECT_EQ(clicked.rig.device.beeps(), 0);
    EXPECT_EQ(clicked.v->shownCard(), typed.v->shownCard());
    EXPECT_EQ(clicked.v->history().position(), typed.v->history().position());
    EXPECT_EQ(screenText(clicked.rig.screen()), screenText(typed.rig.screen()));
    // Each case leads somewhere, but the help card, which shows the same card again.
    if (c.keys.front() != keys::kAltF1) {
      EXPECT_NE(clicked.v->shownCard(), from);
    }
  }
}

TEST(Clicks, ElsewhereDoNothing) {
  const struct {
    const char* what;
    Hypertext hypertext;
    Spot spot;
  } cases[] = {
      {"the title line", Hypertext::kNavo, {"NAVO - interprete", 0}},
      {"a word of the card", Hypertext::kNavo, {"Benvenuto", 2}},
      {"the blank after a name", Hypertext::kNavo, {"F2   I tasti", 2}},
      {"the card's frame", Hypertext::kNavo, {"\xBA F1   Che", 0}},
      {"a word of the status line", Hypertext::kNavo, {"scheda base", 1, kStatusLine}},
      {"the status box's frame", Hypertext::kNavo, {"F1..F10", -2, kStatusLine}},
      {"the card's blank rows", Hypertext::kKeycards, {"\xBA                ", 5}},
      {"Fn, which names no one key", Hypertext::kKeycards, {"Fn, ", 0, kStatusLine}},
      {"the word KEY-CARDS", Hypertext::kKeycards, {"KEY-CARDS: sintassi GW-BASIC ", 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Viewing run;
    if (!run.start(c.hypertext)) GTEST_SKIP() << "no built hypertexts in " NAVO_HYPERTEXT_DIR;
    const std::string before = screenText(run.rig.screen(), kCardAreaEnd);
    int row = 0, column = 0;
    ASSERT_TRUE(find(run, c.spot, &row, &column)) << c.spot.context << " on\n" << before;
    run.rig.device.click(row, column);
    // Nothing came of the click: the pass is still waiting when the script ends.
    EXPECT_THROW(run.v->navigationPass(), pc::ScriptEnded);
    EXPECT_EQ(run.rig.device.beeps(), 0);
    EXPECT_EQ(run.v->shownCard(), 1);
    EXPECT_EQ(screenText(run.rig.device.lastFrame(), kCardAreaEnd), before);
  }
}

}  // namespace
