// The terminal is given back after the signals that the device tests do
// not already send to a program in tmux: SIGQUIT (Ctrl-\ or kill) and
// SIGSEGV to NAVO and KEYCARDS as they wait on a card, and all five to NAVO
// run by the launcher and to the indexer, a console tool, at its prompt;
// and the signals no key sends whose default also ends a process (timers,
// limits, user signals, traps) to NAVO and the indexer. The screen must be
// the normal one again, the cursor shown, the terminal's mode as found, and
// the program must die of the signal itself. And the one signal a console
// tool must not die of: SIGPIPE from a report nobody reads any more.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::TempDir;

// Runs argv in folder dir, SIGPIPE at its default, with keys from a pipe
// holding `keys` (nullptr: from a terminal) and its report into a pipe whose
// reader is gone before it starts, or into /dev/null. The exit status as a
// shell gives it.
int runReporting(const std::vector<std::string>& argv, const std::string& dir, const char* keys,
                 bool readerGone) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  int term = -1, slave = -1;
  if (keys) {
    if (write(in[1], keys, std::strlen(keys)) < 0) return -1;
  } else {
    term = posix_openpt(O_RDWR | O_NOCTTY);
    if (term < 0 || grantpt(term) != 0 || unlockpt(term) != 0) return -1;
    slave = open(ptsname(term), O_RDWR | O_NOCTTY);
  }
  close(in[1]);
  close(out[0]);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(keys ? in[0] : slave, 0);
    dup2(readerGone ? out[1] : open("/dev/null", O_WRONLY), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (slave >= 0) close(slave);
  if (term >= 0) close(term);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// `indexer NAME | head`: the report is a side channel. When its reader goes
// away the indexer stops reporting, finishes the index and ends as it would
// have; so does the indexer run by the launcher, on the launcher's device.
TEST(BrokenPipe, AReportNobodyReadsStillEndsInTheIndex) {
  std::vector<viewer_test::CardSpec> cards;
  for (int n = 1; n <= 2000; ++n) cards.push_back({n, {"Scheda " + std::to_string(n), ":F1=1"}});
  const viewer_test::CardFiles files = viewer_test::buildCardFiles(cards);  // a report of ~80 KiB
  const struct {
    const char* what;
    std::vector<std::string> argv;
    const char* keys;  // nullptr: from a terminal
  } cases[] = {{"keys from a pipe", {e2e::binary("indexer"), "CARTE"}, ""},
               {"keys from a terminal", {e2e::binary("indexer"), "CARTE"}, nullptr},
               {"run by the launcher", {e2e::binary("launcher"), "indexer"}, "CARTE\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("CARTE.TXT", files.text);
    const int read = runReporting(c.argv, dir.path(), c.keys, false);
    ASSERT_TRUE(dir.read("CARTE.IND") == files.index) << "the same run reporting into /dev/null";
    dir.write("CARTE.IND", "");
    EXPECT_EQ(runReporting(c.argv, dir.path(), c.keys, true), read);
    const std::string index = dir.read("CARTE.IND");
    EXPECT_TRUE(index == files.index) << "an index of " << index.size() << " bytes";
  }
}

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
  // Standalone, and as INDEXER.RUX, which asks for the name: the file layer
  // turns the limit into a failed write, whatever program it runs in.
  const struct {
    std::string program, arguments, typed;
  } runs[] = {{"indexer", " CARTE", ""}, {"launcher", " indexer", "CARTE"}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.program);
    TempDir dir;
    dir.write("CARTE.TXT", "@ 1\r\nA\r\n@ 2000\r\nB\r\n@\r\n");  // an index of 12000 bytes
    e2e::Tmux t(
        80, 25,
        "sh -c 'ulimit -f 4; exec \"$0\"" + r.arguments + "' '" + e2e::binary(r.program) + "'",
        dir.path());
    if (!r.typed.empty()) {
      ASSERT_TRUE(t.waitFor("File da indicizzare")) << t.screen();
      t.type(r.typed);
      t.keys({"Enter"});
    }
    EXPECT_EQ(t.waitExit(), 1);
    EXPECT_NE(t.screen().find("Errore di scrittura"), std::string::npos) << t.screen();
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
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
