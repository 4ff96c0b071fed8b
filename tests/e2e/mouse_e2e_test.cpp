// Clicks in a real terminal: NAVO and KEYCARDS with --mouse in tmux, the
// mouse reports written into the pane as a terminal sends them (SGR form).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::TempDir;

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

// Whether the pane's program has asked for button reports in the SGR form.
std::string mouseModes(e2e::Tmux& t) {
  return t.format("#{mouse_standard_flag} #{mouse_sgr_flag}");
}

// A press and release of the main button on the first place where `text`
// stands on screen, `offset` characters into it; false when it is nowhere.
bool clickOn(e2e::Tmux& t, const std::string& text, int offset = 0) {
  const std::string s = t.screen();
  for (int r = 1; r <= 25; ++r) {
    const std::string row = e2e::Tmux::row(s, r);
    const size_t at = row.find(text);
    if (at == std::string::npos) continue;
    int column = 1 + offset;  // in characters, not UTF-8 bytes
    for (size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
    const std::string where = std::to_string(column) + ";" + std::to_string(r);
    t.bytes("\x1b[<0;" + where + "M\x1b[<0;" + where + "m");
    return true;
  }
  return false;
}

class MouseE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    auto files = viewer_test::buildCardFiles({
        {1, {"/HScheda-Uno/N", "F1 va alla due, F2 alla tre.", ":F1=2 F2=3"}},
        {2, {"Scheda-Due", "Return torna alla base.", ":R=1"}},
        {3, {"Scheda-Tre"}},
    });
    dir.write("GUIDA.TXT", files.text);
    dir.write("GUIDA.IND", files.index);
  }
  TempDir dir;
};

TEST_F(MouseE2e, ClicksOnKeyNamesActAsTheKeys) {
  E2E_REQUIRE_TMUX();
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " --mouse guida", dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  EXPECT_EQ(mouseModes(t), "1 1");

  const struct {
    const char* name;
    int offset;
    const char* reached;
  } walk[] = {
      {"F2 alla", 0, "Scheda-Tre"},       // in the card
      {"Home=", 2, "Scheda-Uno"},         // on the status line
      {"F1 va", 1, "Scheda-Due"},         //
      {"Return torna", 0, "Scheda-Uno"},  // Return
  };
  for (const auto& step : walk) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(clickOn(t, step.name, step.offset)) << t.screen();
    ASSERT_TRUE(t.waitFor(step.reached)) << t.screen();
    t.settle();
  }
  // Elsewhere: a word of the card, the title line, a blank. Nothing moves.
  const std::string before = t.settle();
  ASSERT_TRUE(clickOn(t, "va alla"));
  ASSERT_TRUE(clickOn(t, "NAVO", 1));
  ASSERT_TRUE(clickOn(t, "tre.", 5));
  t.type("x");  // a key the card refuses: it beeps, and shows that the clicks were read
  EXPECT_EQ(t.settle(), before);

  ASSERT_TRUE(clickOn(t, "Alt-F10", 4));
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(mouseModes(t), "0 0") << "reporting off once the program is gone";
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

TEST_F(MouseE2e, WithoutMouseTheTerminalIsNotAskedAndReportsDoNothing) {
  E2E_REQUIRE_TMUX();
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " guida", dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  EXPECT_EQ(mouseModes(t), "0 0");
  const std::string before = t.settle();
  ASSERT_TRUE(clickOn(t, "F2 alla"));
  EXPECT_EQ(t.settle(), before);
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(MouseE2e, SignalsTurnReportingOff) {
  E2E_REQUIRE_TMUX();
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " --mouse guida", dir.path());
    ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
    ASSERT_EQ(mouseModes(t), "1 1");
    t.signal(sig);
    EXPECT_EQ(t.waitExit(), 128 + sig);
    EXPECT_EQ(mouseModes(t), "0 0");
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
}

TEST(MouseKeycardsE2e, TheStatusLinesSearchByAClick) {
  E2E_REQUIRE_TMUX();
  e2e::Tmux t(80, 25, quoted(e2e::binary("keycards")) + " --mouse", NAVO_HYPERTEXT_DIR);
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  ASSERT_TRUE(clickOn(t, "Alt-F2=cerca", 2));
  ASSERT_TRUE(t.waitFor("Istruzione da cercare")) << t.screen();
  t.type("BEEP");
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Emette un suono")) << t.screen();
  ASSERT_TRUE(clickOn(t, "Home=base", 0));
  ASSERT_TRUE(t.waitFor("Per argomento")) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(mouseModes(t), "0 0");
}

}  // namespace
