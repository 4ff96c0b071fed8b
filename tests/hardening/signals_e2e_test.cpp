// The terminal is given back after the signals that the device tests do
// not already send to a program in tmux: SIGQUIT (Ctrl-\ or kill) and
// SIGSEGV to NAVO and KEYCARDS as they wait on a card, and all five to NAVO
// run by the launcher and to the indexer, a console tool, at its prompt;
// and the signals no key sends whose default also ends a process (timers,
// limits, user signals, traps) to NAVO and the indexer. The screen must be
// the normal one again, the cursor shown, the terminal's mode as found, and
// the program must die of the signal itself.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::TempDir;

TEST(SignalRestore, TheViewersOnACardGiveTheTerminalBack) {
  E2E_REQUIRE_TMUX();
  const struct {
    const char* program;
    const char* args;
    const char* base;
    int signal;
  } cases[] = {{"navo", " CARTE", "CARTE", SIGQUIT},
               {"navo", " CARTE", "CARTE", SIGSEGV},
               {"keycards", "", "KEYCARDS", SIGQUIT},
               {"keycards", "", "KEYCARDS", SIGSEGV},
               // NAVO chained: the launcher holds the terminal for the module.
               {"launcher", " navo", "NAVO", SIGINT},
               {"launcher", " navo", "NAVO", SIGTERM},
               {"launcher", " navo", "NAVO", SIGHUP},
               {"launcher", " navo", "NAVO", SIGQUIT},
               {"launcher", " navo", "NAVO", SIGSEGV},
               {"navo", " CARTE", "CARTE", SIGUSR1},
               {"navo", " CARTE", "CARTE", SIGUSR2},
               {"navo", " CARTE", "CARTE", SIGALRM},
               {"navo", " CARTE", "CARTE", SIGVTALRM},
               {"navo", " CARTE", "CARTE", SIGPROF},
               {"navo", " CARTE", "CARTE", SIGXCPU},
               {"navo", " CARTE", "CARTE", SIGXFSZ},
               {"navo", " CARTE", "CARTE", SIGTRAP},
               {"navo", " CARTE", "CARTE", SIGSYS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal));
    TempDir dir;
    auto files = viewer_test::buildCardFiles({{1, {"Scheda-Uno", "in attesa", ":F1=1"}}});
    dir.write(std::string(c.base) + ".TXT", files.text);
    dir.write(std::string(c.base) + ".IND", files.index);
    e2e::Tmux t(80, 25, "'" + e2e::binary(c.program) + "'" + c.args, dir.path());
    ASSERT_TRUE(t.waitFor("Scheda-Uno")) << t.screen();
    ASSERT_TRUE(t.alternateOn());
    t.signal(c.signal);
    EXPECT_EQ(t.waitExit(), 128 + c.signal);
    EXPECT_FALSE(t.alternateOn());
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_FALSE(t.sttyBefore().empty());
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
}

// The indexer waits at its prompt on the normal screen, the terminal in the
// mode its line editor needs; every way out must give the mode back.
// (SIGXFSZ is not one for the indexer: it takes it as a write error.)
TEST(SignalRestore, TheIndexerAtItsPromptGivesTheTerminalBack) {
  E2E_REQUIRE_TMUX();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                  SIGPROF, SIGXCPU, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    e2e::Tmux t(80, 25, "'" + e2e::binary("indexer") + "'", dir.path());
    ASSERT_TRUE(t.waitFor("File da indicizzare")) << t.screen();
    EXPECT_NE(t.sttyNow(), t.sttyBefore()) << "the prompt reads keys one by one";
    t.signal(sig);
    EXPECT_EQ(t.waitExit(), 128 + sig);
    EXPECT_FALSE(t.alternateOn());
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
}

// The indexer ignores SIGXFSZ to see a file-size limit as a write error;
// the terminal's own handlers must not take that back.
TEST(SignalRestore, TheIndexerInATerminalTakesAFileSizeLimitAsAWriteError) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  dir.write("CARTE.TXT", "@ 1\r\nA\r\n@ 2000\r\nB\r\n@\r\n");  // an index of 12000 bytes
  e2e::Tmux t(80, 25, "sh -c 'ulimit -f 4; exec \"$0\" CARTE' '" + e2e::binary("indexer") + "'",
              dir.path());
  EXPECT_EQ(t.waitExit(), 1);
  EXPECT_NE(t.screen().find("Errore di scrittura"), std::string::npos) << t.screen();
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// Ctrl-\ typed: the terminal sends SIGQUIT to the whole foreground group.
TEST(SignalRestore, CtrlBackslashGivesTheTerminalBack) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  auto files = viewer_test::buildCardFiles({{1, {"Scheda-Uno", ":F1=1"}}});
  dir.write("CARTE.TXT", files.text);
  dir.write("CARTE.IND", files.index);
  e2e::Tmux t(80, 25, "'" + e2e::binary("navo") + "' CARTE", dir.path());
  ASSERT_TRUE(t.waitFor("Scheda-Uno")) << t.screen();
  t.keys({"C-\\"});
  EXPECT_EQ(t.waitExit(), 128 + SIGQUIT);
  EXPECT_FALSE(t.alternateOn());
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

}  // namespace
