// The terminal and stream devices in a real terminal (tmux), through the
// probe programs: what a person would see, the keys as tmux sends them,
// and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/tmux.h"

namespace {

using e2e::Tmux;

std::string probe() {
  return e2e::binary("termprobe");
}

// The glyph row of the probe: bytes from..from+31 as the terminal shows them.
std::string glyphRow(int from) {
  std::string s;
  for (int b = from; b < from + 32; ++b)
    pc::appendUtf8(s, b == 0 || b == 255 ? U' ' : pc::cp437ToUnicode(static_cast<uint8_t>(b)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(TerminalE2e, ColoursAndGlyphsAsSeen) {
  E2E_REQUIRE_TMUX();
  // tmux writes each colour as its own SGR: grey on black, black on grey,
  // bright white; by default the PC's own in the 256-colour forms, asked
  // for, the terminal's palette with the bright colour in bold.
  const struct {
    const char* options;
    const char *normal, *inverse, *highlight;
  } cases[] = {
      {"", "\x1b[38;5;248m\x1b[48;5;16mnormale", "\x1b[38;5;16m\x1b[48;5;248minverso",
       "\x1b[38;5;231mevidenza"},
      {" --colours=terminal", "\x1b[37m\x1b[40mnormale", "\x1b[30m\x1b[47minverso",
       "\x1b[1m\x1b[97mevidenza"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Tmux t(80, 25, probe() + c.options);
    ASSERT_TRUE(t.waitFor("riga 25"));
    std::string plain = t.settle();
    EXPECT_EQ(Tmux::row(plain, 1), "normale   inverso   evidenza");
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(Tmux::row(plain, 3 + i), glyphRow(i * 32)) << "row " << 3 + i;
    std::string colours = Tmux::row(t.screen(true), 1);
    EXPECT_NE(colours.find(c.normal), std::string::npos) << colours;
    EXPECT_NE(colours.find(c.inverse), std::string::npos) << colours;
    EXPECT_NE(colours.find(c.highlight), std::string::npos) << colours;
    EXPECT_TRUE(t.alternateOn());
    t.keys({"q"});
    EXPECT_EQ(t.waitExit(), 0);
  }
}

TEST(TerminalE2e, EveryKeyAsTmuxSendsIt) {
  E2E_REQUIRE_TMUX();
  const struct {
    std::vector<std::string> names;  // tmux key names; empty: raw bytes
    std::string raw;
    const char* code;  // "ch,scan" as the probe logs it
  } cases[] = {
      {{"F1"}, "", "0,59"},      {{"F2"}, "", "0,60"},
      {{"F3"}, "", "0,61"},      {{"F4"}, "", "0,62"},
      {{"F5"}, "", "0,63"},      {{"F6"}, "", "0,64"},
      {{"F7"}, "", "0,65"},      {{"F8"}, "", "0,66"},
      {{"F9"}, "", "0,67"},      {{"F10"}, "", "0,68"},
      {{"M-F1"}, "", "0,104"},   {{"M-F2"}, "", "0,105"},
      {{"M-F10"}, "", "0,113"},  {{"Home"}, "", "0,71"},
      {{"Up"}, "", "0,72"},      {{"Down"}, "", "0,80"},
      {{"Left"}, "", "0,75"},    {{"Right"}, "", "0,77"},
      {{"Escape"}, "", "27,0"},  {{"Tab"}, "", "9,0"},
      {{"Enter"}, "", "13,0"},   {{"BSpace"}, "", "8,0"},
      {{"M-x"}, "", "0,45"},     {{}, "\x1b\x1bOP", "0,104"},  // Alt as an Esc before the F-key
      {{}, "\x1bOH", "0,71"},                                  // Home as xterm sends it
      {{}, "\x1b[[A", "0,59"},                                 // F1 from the Linux console
      {{}, "\x08", "8,0"},                                     // Ctrl-H
      {{}, "\xc3\xa9", "130,0"},                               // é
  };
  Tmux t(80, 25, probe());
  ASSERT_TRUE(t.waitFor("riga 25"));
  std::string log;
  for (const auto& c : cases) {
    if (c.names.empty()) {
      t.bytes(c.raw);
    } else {
      t.keys(c.names);
    }
    log += std::string(c.code) + " ";
    std::string want = log.substr(0, log.size() - 1);
    // The probe logs every key so far in rows 13-22, 78 columns each.
    std::string joined;
    for (int tries = 0; tries < 100 && joined != want; ++tries) {
      if (tries) usleep(20000);
      std::string s = t.screen();
      joined.clear();
      for (int r = 13; r <= 22; ++r)
        joined += (Tmux::row(s, r) + std::string(78, ' ')).substr(0, 78);
      while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    }
    bool seen = joined == want;
    EXPECT_TRUE(seen) << "key " << (c.names.empty() ? "(raw)" : c.names[0]) << ": want " << c.code
                      << "\n"
                      << t.screen();
  }
  t.keys({"q"});
  EXPECT_EQ(t.waitExit(), 0);
}

TEST(TerminalE2e, TwentyFourRowsShowRowsOneToTwentyFour) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 24, probe());
  ASSERT_TRUE(t.waitFor("riga 24"));
  std::string s = t.settle();
  EXPECT_EQ(Tmux::row(s, 24), "riga 24");
  EXPECT_EQ(s.find("riga 25"), std::string::npos);
  EXPECT_EQ(Tmux::row(s, 1), "normale   inverso   evidenza");
  t.keys({"q"});
  EXPECT_EQ(t.waitExit(), 0);
}

TEST(TerminalE2e, TooSmallANoticeUntilEnlarged) {
  E2E_REQUIRE_TMUX();
  // The notice is the platform's, in the user's language; the probe's own
  // screen is the same in both.
  const struct {
    const char* environment;
    const char* notice;
  } cases[] = {
      {"", "Enlarge the terminal to at least 80 x 24"},
      {"LANGUAGE=it LC_ALL=C.UTF-8", "Ingrandisci il terminale ad almeno 80 x 24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    Tmux t(79, 24, std::string("env ") + c.environment + " " + probe());
    ASSERT_TRUE(t.waitFor(c.notice)) << t.screen();
    EXPECT_EQ(t.screen().find("normale"), std::string::npos);
    t.resize(80, 25);
    ASSERT_TRUE(t.waitFor("riga 25")) << t.screen();
    std::string s = t.settle();
    EXPECT_EQ(Tmux::row(s, 1), "normale   inverso   evidenza");
    EXPECT_EQ(s.find(c.notice), std::string::npos);
    t.keys({"q"});
    EXPECT_EQ(t.waitExit(), 0);
  }
}

TEST(TerminalE2e, TheTerminalIsGivenBackOnEveryWayOut) {
  E2E_REQUIRE_TMUX();
  const struct {
    const char* what;
    int signal;  // 0: the program's own end with 'q'
  } cases[] = {{"normal end", 0}, {"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux t(80, 25, probe());
    ASSERT_TRUE(t.waitFor("riga 25"));
    EXPECT_TRUE(t.alternateOn());
    if (c.signal) {
      t.signal(c.signal);
    } else {
      t.keys({"q"});
    }
    EXPECT_EQ(t.waitExit(), c.signal ? 128 + c.signal : 0);
    EXPECT_FALSE(t.alternateOn());
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_FALSE(t.sttyBefore().empty());
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
}

// Where the terminal has no alternate screen, the program draws on the
// shell's page: leaving clears it in the terminal's own colours and puts
// the cursor at column 1, so the prompt starts a clean line.
TEST(TerminalE2e, WithoutAnAlternateScreenLeavingClearsThePage) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 25, probe(), "", {"alternate-screen off"});
  ASSERT_TRUE(t.waitFor("riga 25"));
  EXPECT_FALSE(t.alternateOn());
  t.keys({"q"});
  EXPECT_EQ(t.waitExit(), 0);
  std::string s = t.settle(true);
  EXPECT_EQ(s.find_first_not_of("\n"), std::string::npos) << s;
  EXPECT_EQ(t.format("#{cursor_x}"), "0");
}

TEST(TerminalE2e, CtrlCEndsTheProgramAndRestores) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 25, probe());
  ASSERT_TRUE(t.waitFor("riga 25"));
  t.keys({"C-c"});
  EXPECT_EQ(t.waitExit(), 128 + SIGINT);
  EXPECT_FALSE(t.alternateOn());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// The harness's wrapper has no job control, as when a terminal window or
// tmux starts the program itself: the kernel drops a stop there, so Ctrl-Z
// must not leave the program running on a terminal it has given back. (Where
// a shell does stop it, terminal_restore_test checks leaving and coming back.)
TEST(TerminalE2e, CtrlZWithNoShellToStopItComesStraightBack) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 25, probe());
  ASSERT_TRUE(t.waitFor("riga 25"));
  t.keys({"C-z"});
  t.keys({"x"});
  ASSERT_TRUE(t.waitFor("120,0")) << t.screen();
  std::string s = t.settle();
  EXPECT_EQ(Tmux::row(s, 1), "normale   inverso   evidenza");
  EXPECT_TRUE(t.alternateOn());
  EXPECT_TRUE(t.cursorVisible()) << "the probe waits with the cursor shown";
  EXPECT_NE(t.sttyNow(), t.sttyBefore()) << "raw mode again";
  t.keys({"q"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

TEST(TerminalE2e, StopAndContinueFromOutsideRedraws) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 25, probe());
  ASSERT_TRUE(t.waitFor("riga 25"));
  t.keys({"b"});
  ASSERT_TRUE(t.waitFor("98,0"));
  t.signal(SIGSTOP);
  t.signal(SIGCONT);
  t.keys({"x"});
  ASSERT_TRUE(t.waitFor("98,0 120,0")) << t.screen();
  std::string s = t.settle();
  EXPECT_EQ(Tmux::row(s, 1), "normale   inverso   evidenza");
  EXPECT_EQ(Tmux::row(s, 25), "riga 25");
  EXPECT_TRUE(t.alternateOn());
  EXPECT_TRUE(t.cursorVisible());
  t.keys({"q"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

TEST(ConsoleE2e, OutputStaysInTheNormalScreen) {
  E2E_REQUIRE_TMUX();
  Tmux t(80, 25, e2e::binary("consoleprobe") + " citt\xc3\xa0");
  ASSERT_TRUE(t.waitFor("Nome:"));
  EXPECT_FALSE(t.alternateOn());
  // The line editor's echo and Backspace, rewritten in place.
  t.type("abx");
  t.keys({"BSpace"});
  t.type("c");
  ASSERT_TRUE(t.waitFor("Nome: abc"));
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 0);
  std::string all = t.scrollback();
  std::vector<std::string> want = {"Sonda console citt\xc3\xa0", "inverso",   "",
                                   "dopo una riga vuota",        "Nome: abc", "Letto: [abc]"};
  for (int i = 1; i <= 30; ++i) want.push_back("riga" + std::to_string(i));
  want.push_back("pagina nuova");
  want.push_back("fine");
  std::string expected;
  for (const std::string& w : want) expected += w + "\n";
  size_t at = all.find("Sonda console");
  ASSERT_NE(at, std::string::npos) << all;
  std::string got = all.substr(at);
  while (!got.empty() && got.back() == '\n') got.pop_back();
  EXPECT_EQ(got + "\n", expected);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_TRUE(t.cursorVisible());
}

// After `seq 10` the console tools' first rows stand where they put them on
// their cleared screen, and what the terminal showed is in its scrollback.
TEST(ConsoleE2e, AClearIsAFreshPageAfterWhatTheTerminalShowed) {
  E2E_REQUIRE_TMUX();
  const struct {
    const char* program;
    int row;
    const char* text;  // what the row begins with
    const char* wait;  // shown once the program waits
  } cases[] = {
      {"launcher", 2, "- Manca il nome del file .RUX da lanciare! -   (premi Return)",
       "(premi Return)"},
      {"indexer", 3, "         - Generatore di file indice per schede -", "File da indicizzare"},
      {"grafind", 2, "         - Grafind - Identificatore video", "Premi Return"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Tmux t(80, 25, "env -u DISPLAY sh -c 'seq 10; exec " + e2e::binary(c.program) + "'");
    ASSERT_TRUE(t.waitFor(c.wait)) << t.screen();
    std::string screen = t.settle();
    EXPECT_EQ(Tmux::row(screen, 1), "") << screen;
    EXPECT_EQ(Tmux::row(screen, c.row).rfind(c.text, 0), 0u) << screen;
    std::string all = t.scrollback();
    std::string seq;
    for (int i = 1; i <= 10; ++i) seq += std::to_string(i) + "\n";
    EXPECT_EQ(all.rfind(seq, 0), 0u) << "seq's lines first, none lost:\n" << all;
    t.keys({"Enter"});
    t.waitExit();
  }
}

TEST(ConsoleE2e, PipesGetPlainLinesAndAnEmptyInputEndsThePrompt) {
  const struct {
    const char* input;  // shell redirection of standard input
    const char* name;
  } cases[] = {{"printf 'luca\\r\\n'", "luca"}, {"printf ''", ""}, {"true", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string out;
    int status = e2e::runCommand(
        {"sh", "-c", std::string(c.input) + " | " + e2e::binary("consoleprobe") + " | cat"}, &out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no escape code in a pipe";
    // The prompt's trailing blank is cut when nothing follows it.
    std::string prompt = *c.name ? "Nome: " + std::string(c.name) : "Nome:";
    EXPECT_NE(out.find(prompt + "\nLetto: [" + c.name + "]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nriga30\npagina nuova\nfine\n"), std::string::npos) << out;
  }
}

TEST(ProgramRunner, NoControllingTerminalIsOneLineAndStatusTwo) {
  // setsid leaves the program without a controlling terminal.
  std::string out;
  int status = e2e::runCommand({"sh", "-c", "setsid " + probe() + " </dev/null 2>&1 | cat"}, &out);
  EXPECT_EQ(status, 0) << "cat's status";
  std::string err = out;
  EXPECT_EQ(err.rfind("termprobe: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(e2e::runCommand({"sh", "-c", "setsid " + probe() + " </dev/null 2>/dev/null"}), 2);
}

}  // namespace
