// NAVO and KEYCARDS as the user meets them: the real binaries in tmux, keys
// sent as a terminal sends them, the screen read back.
#include <gtest/gtest.h>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::TempDir;

// Starts the viewers in a tmux pane on a folder that is empty or holds a few made-up cards, sends
// keys, and follows the titles that appear. Each card has a title of its own, so the title tells
// which card a key led to. Tests wait for a text before sending the next key that depends on it,
// and read a settled screen where something must be absent or unchanged. They end by checking the
// exit status, most of them also that the terminal settings are as before.
std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

// Text and index come from the same build, so they agree. `base` is in capitals, while a test may
// name the cards in small letters.
void writeCards(const TempDir& dir, const std::string& base,
                const std::vector<viewer_test::CardSpec>& cards) {
  auto files = viewer_test::buildCardFiles(cards);
  dir.write(base + ".TXT", files.text);
  dir.write(base + ".IND", files.index);
}

// Which of the fixture's card titles the screen shows.
std::vector<std::string> titlesOn(const std::string& screen) {
  std::vector<std::string> out;
  // No title is part of another, so each match stands for one card. The result follows this list's
  // order, not the place on screen.
  for (const char* t :
       {"Scheda-Uno", "Scheda-Due", "Scheda-Tre", "Scheda-Quattro", "Scheda-Cinque", "- Aiuto! -"})
    if (screen.find(t) != std::string::npos) out.push_back(t);
  return out;
}

TEST(NavoE2e, EmptyFolderShowsTheErrorInInverseAndReturnEnds) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")), dir.path());
  ASSERT_TRUE(t.waitFor("Non trovo il file dati NAVO.TXT")) << t.screen();
  // The colour codes are part of the text looked for, so the message must be there in these very
  // colours, with its blanks and dashes.
  EXPECT_NE(t.settle(true).find("\x1b[38;5;16m\x1b[48;5;248m - Non trovo il file dati NAVO.TXT - "),
            std::string::npos)
      << t.screen(true);
  t.keys({"Escape"});  // only Return ends the message
  // Escape should change nothing, so there is no new text to wait for; the settled screen must
  // still show the prompt.
  EXPECT_NE(t.settle().find("(premi Return):"), std::string::npos);
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 1);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

TEST(NavoE2e, WalkWithEveryKindOfKey) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  writeCards(dir, "GUIDA",
             {
                 {1, {"/HScheda-Uno/N", "La base.", ":F1=2 D=3 A=4"}},
                 {2, {"Scheda-Due", ":R=1"}},
                 {3, {"Scheda-Tre", ":S=1 B=5"}},
                 {4, {"Scheda-Quattro"}},
                 {5, {"Scheda-Cinque"}},
             });
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " guida", dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  EXPECT_EQ(titlesOn(t.screen()), std::vector<std::string>{"Scheda-Uno"});
  EXPECT_TRUE(t.alternateOn());

  // Each step starts from the card the last one reached, so their order matters. From card 1, F1
  // goes to 2 and Enter back by R=1; Right follows D=3 and Down B=5. Two Escapes retrace 5 to 3 to
  // 1, and Tab lands on 3 again. Up follows A=4. The help ignores Escape, and Enter returns to
  // card 4, where it was opened.
  const std::vector<std::pair<std::string, std::string>> walk = {
      {"F1", "Scheda-Due"},      {"Enter", "Scheda-Uno"},  {"Right", "Scheda-Tre"},
      {"Down", "Scheda-Cinque"}, {"Escape", "Scheda-Tre"}, {"Escape", "Scheda-Uno"},
      {"Tab", "Scheda-Tre"},     {"Home", "Scheda-Uno"},   {"Up", "Scheda-Quattro"},
      {"M-F1", "- Aiuto! -"},    {"Escape", "- Aiuto! -"}, {"Enter", "Scheda-Quattro"},
  };
  for (const auto& [key, title] : walk) {
    SCOPED_TRACE(key + " -> " + title);
    t.keys({key});
    ASSERT_TRUE(t.waitFor(title)) << t.screen();
    // Comparing the whole list also shows that the former card is wiped. For the Escape in the
    // help the awaited title is already there, so only this check on the settled screen counts.
    EXPECT_EQ(titlesOn(t.settle()), std::vector<std::string>{title});
  }
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

TEST(NavoE2e, KeycardsSearchesByTyping) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  // The search for PRINT opens card 178, so the fixture needs a card with that number.
  writeCards(dir, "KEYCARDS",
             {
                 {1, {"Scheda-Uno", ":D=178"}},
                 {178, {"Scheda-Due"}},
             });
  // The argument has no effect: the cards opened are still those of KEYCARDS.
  e2e::Tmux t(80, 25, quoted(e2e::binary("keycards")) + " ignorato", dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F2=cerca")) << t.screen();
  t.keys({"M-F2"});
  ASSERT_TRUE(t.waitFor("Istruzione da cercare (anche parziale):")) << t.screen();
  t.type("print");
  // Typed in small letters, the word shows in capitals.
  ASSERT_TRUE(t.waitFor("PRINT")) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Scheda-Due")) << t.screen();
  // Escape after a search goes back to the card it was started from.
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Scheda-Uno")) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// In the C locale the terminal reads no UTF-8: the frame comes in DEC line
// drawing (tmux keeps it as SO ... SI), the letters as ASCII.
TEST(NavoE2e, InTheCLocaleTheFrameIsLineDrawingAndTheLettersAscii) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  // \x85 is à in CP437; the C locale has no such letter, and a plain "a" is expected.
  writeCards(dir, "GUIDA", {{1, {"Citt\x85 di carte"}}});
  // env sets the locale for the viewer alone, not for the test or its tmux helper.
  e2e::Tmux t(80, 25, "env LC_ALL=C " + quoted(e2e::binary("navo")) + " GUIDA", dir.path());
  ASSERT_TRUE(t.waitFor("Citta di carte")) << t.screen();
  const std::string colours = t.settle(true);
  // \x0e is SO, which switches to line drawing, where "l" is the upper left corner and "q" a
  // horizontal line.
  EXPECT_NE(e2e::Tmux::row(colours, 1).find("\x0elqqqqqqqqqq"), std::string::npos)
      << e2e::Tmux::row(colours, 1);
  // Double frame pieces such as ╔ (E2 95 94) begin with these two bytes in UTF-8.
  EXPECT_EQ(colours.find("\xe2\x95"), std::string::npos) << "a UTF-8 frame piece";
  t.keys({"C-x"});
  EXPECT_EQ(t.waitExit(), 0);
}

// Where the desktop or the console takes the Alt function keys, the typed
// ways to them: Ctrl-G the help, Ctrl-W the search, Ctrl-X the end.
TEST(NavoE2e, CtrlLettersReachHelpSearchAndTheEnd) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  writeCards(dir, "KEYCARDS",
             {
                 {1, {"Scheda-Uno", ":D=178"}},
                 {178, {"Scheda-Due"}},
             });
  e2e::Tmux t(80, 25, quoted(e2e::binary("keycards")), dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F2=cerca")) << t.screen();
  t.keys({"C-g"});
  ASSERT_TRUE(t.waitFor("Aiuto")) << t.screen();
  // The help has to be left first: Ctrl-W is tried from the card, as Alt-F2 is in the test above.
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Scheda-Uno")) << t.screen();
  t.keys({"C-w"});
  ASSERT_TRUE(t.waitFor("Istruzione da cercare (anche parziale):")) << t.screen();
  t.type("print");
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Scheda-Due")) << t.screen();
  t.keys({"C-x"});
  // Ctrl-X ends with the same status 0 as Alt-F10.
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

}  // namespace
