// The toolkit as `cmake --install` lays it out under a prefix: the files
// where users and the launcher look for them, the programs run from there
// on the installed hypertexts, their --help and --version, and the manual
// pages as man shows them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::fileBytes;

namespace fs = std::filesystem;
using testing_support::TempDir;

const std::string kPrefix = NAVO_TEST_PREFIX;
// The programs on the PC platform, with its options, and the authoring
// tools, plain commands.
const std::vector<std::string> kPrograms = {"navo",     "keycards", "indexer",
                                            "drawdemo", "grafind",  "launcher"};
const std::vector<std::string> kTools = {"cardcheck", "card2html", "cardbuild"};

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A shell command's standard error alone (its output thrown away), and its status.
int stderrOf(const std::string& command, std::string* err) {
  return e2e::runCommand({"sh", "-c", "(" + command + ") 2>&1 >/dev/null"}, err);
}

TEST(InstallLayout, EveryFileWhereItsUsersLook) {
  const std::vector<std::string> files = {
      "bin/navo",
      "bin/keycards",
      "bin/indexer",
      "bin/drawdemo",
      "bin/grafind",
      "bin/launcher",
      "lib/navo-toolkit/NAVO.RUX",
      "lib/navo-toolkit/KEYCARDS.RUX",
      "lib/navo-toolkit/INDEXER.RUX",
      "lib/navo-toolkit/DRAWDEMO.RUX",
      "lib/navo-toolkit/GRAFIND.RUX",
      "include/navo-toolkit/rux.h",
      "share/navo-toolkit/NAVO.TXT",
      "share/navo-toolkit/NAVO.IND",
      "share/navo-toolkit/KEYCARDS.TXT",
      "share/navo-toolkit/KEYCARDS.IND",
      "share/doc/navo-toolkit/LICENSE",
      "share/doc/navo-toolkit/OFL-1.1.txt",
      "share/doc/navo-toolkit/copyright",
  };
  for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(kPrefix + "/" + f)) << f;
  std::vector<std::string> all = kPrograms;
  all.insert(all.end(), kTools.begin(), kTools.end());
  for (const std::string& p : all) {
    EXPECT_EQ(access((kPrefix + "/bin/" + p).c_str(), X_OK), 0) << p;
    EXPECT_TRUE(fs::is_regular_file(kPrefix + "/share/man/man1/" + p + ".1")) << p;
  }
}

#ifdef NAVO_WINDOW_PLUGIN
// The installed programs find the window plug-in where it was installed:
// without a display, --window then fails for the want of one, not of the
// plug-in.
TEST(InstallLayout, TheProgramsFindTheirWindowPlugIn) {
  ASSERT_TRUE(fs::is_regular_file(kPrefix + "/lib/navo-toolkit/navo-window.so"));
  for (const char* p : {"navo", "keycards", "drawdemo", "grafind"}) {
    std::string err;
    EXPECT_EQ(stderrOf("env -u DISPLAY -u WAYLAND_DISPLAY " + quoted(kPrefix + "/bin/" + p) +
                           " --window </dev/null",
                       &err),
              2)
        << p;
    EXPECT_NE(err.find("no display for a window"), std::string::npos) << p << ": " << err;
  }
}
#endif

TEST(InstallLayout, NoTestOrBenchmarkProgramAmongTheInstalledOnes) {
  std::set<std::string> wanted(kPrograms.begin(), kPrograms.end());
  wanted.insert(kTools.begin(), kTools.end());
  for (const fs::directory_entry& e : fs::directory_iterator(kPrefix + "/bin"))
    EXPECT_TRUE(wanted.count(e.path().filename().string())) << e.path();
  for (const fs::directory_entry& e : fs::directory_iterator(kPrefix + "/share/man/man1")) {
    std::string program = e.path().stem().string();
    EXPECT_TRUE(fs::exists(kPrefix + "/bin/" + program))
        << "a page without its program: " << e.path();
  }
}

TEST(InstallLayout, HypertextsAreTheOnesTheBuildIndexed) {
  for (const char* f : {"NAVO.TXT", "NAVO.IND", "KEYCARDS.TXT", "KEYCARDS.IND"}) {
    std::string built = fileBytes(std::string(NAVO_HYPERTEXTS) + "/" + f);
    EXPECT_FALSE(built.empty()) << f;
    EXPECT_EQ(fileBytes(kPrefix + "/share/navo-toolkit/" + f), built) << f;
  }
}

// --- The programs run from the prefix, in a terminal.

struct InstalledProgram {
  const char* name;
  std::string command;  // below the prefix's bin folder
  bool inCopy;          // in a folder holding copies of the installed cards
  const char* shows;    // text of the first screen
};

void PrintTo(const InstalledProgram& r, std::ostream* os) {
  *os << r.command;
}

class InstalledRun : public testing::TestWithParam<InstalledProgram> {};

TEST_P(InstalledRun, StartsOnTheInstalledCardsAndEndsWithAltF10) {
  E2E_REQUIRE_TMUX();
  const InstalledProgram& r = GetParam();
  const std::string share = kPrefix + "/share/navo-toolkit";
  TempDir copy;
  if (r.inCopy)
    for (const char* f : {"NAVO.TXT", "NAVO.IND", "KEYCARDS.TXT", "KEYCARDS.IND"})
      fs::copy_file(share + "/" + f, copy.path() + "/" + f);
  e2e::Tmux t(80, 25, quoted(kPrefix + "/bin/") + r.command, r.inCopy ? copy.path() : share);
  ASSERT_TRUE(t.waitFor(r.shows)) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0) << t.screen();
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(
    FromThePrefix, InstalledRun,
    testing::Values(InstalledProgram{"navo", "navo", false, "NAVO - interprete di ipertesti"},
                    InstalledProgram{"keycards", "keycards", false, "KEY-CARDS: sintassi GW-BASIC"},
                    // The launcher finds its modules in <prefix>/lib/navo-toolkit.
                    InstalledProgram{"launcher_navo", "launcher navo", true,
                                     "NAVO - interprete di ipertesti"},
                    InstalledProgram{"launcher_keycards", "launcher KEYCARDS", true,
                                     "KEY-CARDS: sintassi GW-BASIC"}),
    [](const testing::TestParamInfo<InstalledProgram>& i) { return std::string(i.param.name); });

// The reference belongs to the program: an installed keycards reads the one
// installed with it from any folder, its --print too. A copy of the program
// under a prefix that has none says what it said before.
TEST(InstalledKeycards, ReadsItsReferenceFromAnyFolder) {
  E2E_REQUIRE_TMUX();
  TempDir elsewhere;
  std::string out;
  EXPECT_EQ(e2e::runCommand({"sh", "-c",
                             "cd " + quoted(elsewhere.path()) + " && " +
                                 quoted(kPrefix + "/bin/keycards") + " --print circle"},
                            &out),
            0)
      << out;
  EXPECT_TRUE(contains(out, "CIRCLE [STEP](x,y)")) << out;
  {
    e2e::Tmux t(80, 25, quoted(kPrefix + "/bin/keycards"), elsewhere.path());
    ASSERT_TRUE(t.waitFor("Una scheda per ogni istruzione")) << t.screen();
    t.keys({"M-F10"});
    EXPECT_EQ(t.waitExit(), 0) << t.screen();
  }
  fs::create_directories(elsewhere.path() + "/bare/bin");
  fs::copy_file(kPrefix + "/bin/keycards", elsewhere.path() + "/bare/bin/keycards");
  e2e::Tmux t(80, 25, quoted(elsewhere.path() + "/bare/bin/keycards"), elsewhere.path());
  ASSERT_TRUE(t.waitFor(" - Non trovo il file dati KEYCARDS.TXT -  (premi Return):")) << t.screen();
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 1) << t.screen();
}

// An author's source storia.txt beside the card text STORIA.TXT made from
// it: 'storia' names the card text for every program, by its capitals.
TEST(InstalledPrograms, FindTheCardTextBesideItsSourceOfTheSameName) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  dir.write("storia.txt", "@ 1\nLa citt\xC3\xA0\n@\n");
  dir.write("STORIA.TXT", "@ 1\r\nLa citt\x85\r\n@\r\n");
  const std::string shell = "cd " + quoted(dir.path()) + " && " + quoted(kPrefix + "/bin/");
  std::string out;
  EXPECT_EQ(e2e::runCommand({"sh", "-c", shell + "indexer storia </dev/null"}, &out), 0) << out;
  EXPECT_NE(out.find("1 schede indicizzate"), std::string::npos) << out;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"STORIA.TXT", "storia.IND", "storia.txt"}));
  EXPECT_EQ(e2e::runCommand({"sh", "-c", shell + "cardcheck storia"}, &out), 0) << out;
  e2e::Tmux t(80, 25, quoted(kPrefix + "/bin/navo") + " storia", dir.path());
  ASSERT_TRUE(t.waitFor("La citt\xC3\xA0")) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0) << t.screen();
}

TEST(InstalledLauncher, AConsoleModuleRunsWithoutATerminal) {
  // The indexer as a module, its prompt answered from a pipe: the launcher
  // has no other way to have found INDEXER.RUX than its module folder.
  TempDir dir;
  std::string out;
  int status = e2e::runCommand(
      {"sh", "-c",
       "cd " + quoted(dir.path()) + " && echo | " + quoted(kPrefix + "/bin/launcher") + " indexer"},
      &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(contains(out, "File da indicizzare")) << out;
}

// --- Looking up from the shell with the installed programs, on the
// installed hypertexts, into a pipe.

TEST(InstalledLookups, AnswerFromTheShell) {
  const std::string in =
      "cd " + quoted(kPrefix + "/share/navo-toolkit") + " && " + quoted(kPrefix + "/bin") + "/";
  std::string out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", in + "keycards --print circle"}, &out), 0) << out;
  EXPECT_EQ(out.rfind("\xE2\x95\x94", 0), 0u) << out;  // the frame's corner
  EXPECT_TRUE(contains(out, "CIRCLE [STEP](x,y)")) << out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", in + "navo --print 1"}, &out), 0) << out;
  EXPECT_TRUE(contains(out, "NAVO: guida al kit di ipertesti")) << out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", in + "navo --find perche"}, &out), 0) << out;
  EXPECT_TRUE(contains(out, "perch\xC3\xA9")) << out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", in + "cardcheck --graph NAVO"}, &out), 0);
  EXPECT_EQ(out.rfind("digraph \"NAVO\" {\n", 0), 0u) << out;
  const std::vector<std::pair<std::string, std::string>> usage = {
      {"navo", "navo [platform options] --print N [NAME]\n"},
      {"navo", "navo [platform options] --find WORDS [NAME]\n"},
      {"navo", "navo [platform options] --watch [NAME]\n"},
      {"keycards", "keycards [platform options] --print NAME\n"},
  };
  for (const auto& [program, line] : usage) {
    ASSERT_EQ(e2e::runCommand({kPrefix + "/bin/" + program, "--help"}, &out), 0);
    EXPECT_TRUE(contains(out, line)) << out;
  }
}

// What navo(1) shows for the graph, typed as the page shows it.
TEST(InstalledManual, TheGraphExampleDrawsAPicture) {
  if (e2e::runCommand({"sh", "-c", "command -v dot"}) != 0) GTEST_SKIP() << "no dot";
  std::string page;
  ASSERT_EQ(
      e2e::runCommand(
          {"sh", "-c", "MANWIDTH=80 man -l " + quoted(kPrefix + "/share/man/man1/navo.1")}, &page),
      0);
  const std::string command = "cardcheck --graph STORIA | dot -Tsvg > storia.svg";
  ASSERT_TRUE(contains(page, "\n       " + command + "\n")) << page;
  TempDir dir;
  dir.write("STORIA.TXT", fileBytes(kPrefix + "/share/navo-toolkit/NAVO.TXT"));
  dir.write("STORIA.IND", fileBytes(kPrefix + "/share/navo-toolkit/NAVO.IND"));
  std::string out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c",
                             "cd " + quoted(dir.path()) + " && PATH=" + quoted(kPrefix + "/bin") +
                                 ":$PATH && " + command},
                            &out),
            0);
  const std::string svg = dir.read("storia.svg");
  EXPECT_TRUE(contains(svg, "<svg")) << svg.substr(0, 200);
  EXPECT_TRUE(contains(svg, "NAVO: guida al kit di ipertesti"));
}

// --- --help and --version of each installed program.

TEST(InstalledHelp, EveryProgramListsItsOptionsKeysAndManualPage) {
  for (const std::string& p : kPrograms) {
    SCOPED_TRACE(p);
    std::string help;
    ASSERT_EQ(e2e::runCommand({kPrefix + "/bin/" + p, "--help"}, &help), 0);
    EXPECT_EQ(help.rfind("Usage: " + p + " ", 0), 0u) << help;
    for (const char* option :
         {"--terminal", "--window", "--adapter=NAME", "--colours=NAME", "--help", "--version"})
      EXPECT_TRUE(contains(help, option)) << option;
    EXPECT_TRUE(contains(help, "Arguments")) << help;
    EXPECT_TRUE(contains(help, "Keys")) << help;
    EXPECT_TRUE(contains(help, "Exit status")) << help;
    EXPECT_TRUE(contains(help, "man " + p)) << help;
    EXPECT_FALSE(contains(help, "\n\n\n")) << "a stray empty line:\n" << help;

    std::string version;
    ASSERT_EQ(e2e::runCommand({kPrefix + "/bin/" + p, "--version"}, &version), 0);
    EXPECT_EQ(version, p + " (NAVO toolkit) " + NAVO_TEST_VERSION + "\n");
  }
}

TEST(InstalledHelp, EveryToolListsItsArgumentsAndManualPage) {
  for (const std::string& p : kTools) {
    SCOPED_TRACE(p);
    std::string help;
    ASSERT_EQ(e2e::runCommand({kPrefix + "/bin/" + p, "--help"}, &help), 0);
    EXPECT_EQ(help.rfind("Usage: " + p + " ", 0), 0u) << help;
    EXPECT_TRUE(contains(help, "Exit status")) << help;
    EXPECT_TRUE(contains(help, "man " + p)) << help;
    std::string version;
    ASSERT_EQ(e2e::runCommand({kPrefix + "/bin/" + p, "--version"}, &version), 0);
    EXPECT_EQ(version, p + " (NAVO toolkit) " + NAVO_TEST_VERSION + "\n");
  }
}

TEST(InstalledHelp, AWrongOptionIsStatusTwoAndPointsToHelp) {
  std::vector<std::string> all = kPrograms;
  all.insert(all.end(), kTools.begin(), kTools.end());
  for (const std::string& p : all) {
    std::string err;
    EXPECT_EQ(stderrOf(quoted(kPrefix + "/bin/" + p) + " --colour=vga256", &err), 2) << p;
    EXPECT_TRUE(contains(err, p + " --help")) << err;
  }
}

// --- The manual pages as groff and man read them.

struct Page {
  std::string program;
  bool platformOptions;               // takes --terminal, --window, --adapter
  std::vector<std::string> sections;  // beyond those every page has
};

TEST(InstalledManual, EveryPageRendersWithoutWarningsAndHasItsSections) {
  const std::vector<std::string> always = {"NAME",        "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                           "EXIT STATUS", "EXAMPLES", "SEE ALSO"};
  const std::vector<Page> pages = {
      {"navo", true, {"KEYS", "FILES", "CARD TEXT FORMAT"}},
      {"keycards", true, {"KEYS", "FILES"}},
      {"indexer", true, {"KEYS", "FILES"}},
      {"drawdemo", true, {"KEYS"}},
      {"grafind", true, {"KEYS"}},
      {"launcher", true, {"KEYS", "FILES"}},
      {"cardcheck", false, {"FILES"}},
      {"card2html", false, {"FILES"}},
      {"cardbuild", false, {"FILES"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.program);
    const std::string file = kPrefix + "/share/man/man1/" + page.program + ".1";
    std::string err;
    EXPECT_EQ(stderrOf("groff -ww -man -Tutf8 " + quoted(file), &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(stderrOf("MANWIDTH=80 man --warnings -l " + quoted(file), &err), 0);
    EXPECT_EQ(err, "");

    std::string shown;
    // Not on a terminal, man gives plain lines (no overstriking).
    ASSERT_EQ(e2e::runCommand({"sh", "-c", "MANWIDTH=80 man -l " + quoted(file)}, &shown), 0);
    std::vector<std::string> sections = always;
    sections.insert(sections.end(), page.sections.begin(), page.sections.end());
    for (const std::string& s : sections)
      EXPECT_TRUE(contains(shown, "\n" + s + "\n")) << "no section " << s;
    // Every option the program takes is described.
    for (const char* option : {"--help", "--version"}) EXPECT_TRUE(contains(shown, option));
    if (page.platformOptions) {
      for (const char* option : {"--terminal", "--window", "--adapter=NAME", "--colours=NAME"})
        EXPECT_TRUE(contains(shown, option)) << option;
    }
    // Displays (the commands to type) are not filled: each must fit the width.
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
      size_t columns = 0;
      for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
  }
}

// --- What navo(1) tells authors, done as a reader would: the example
// hypertext and the commands copied from the page as man shows it.

// The lines of a display that follows the line holding `after`, less their indentation.
std::vector<std::string> displayAfter(const std::string& page, const std::string& after) {
  std::vector<std::string> out;
  std::istringstream lines(page.substr(std::min(page.find(after), page.size())));
  std::string line;
  std::getline(lines, line);  // the line that announces it
  std::getline(lines, line);  // the blank line before the display
  while (std::getline(lines, line) && !line.empty()) {
    size_t text = line.find_first_not_of(' ');
    out.push_back(text == std::string::npos ? "" : line.substr(text));
  }
  return out;
}

TEST(InstalledManual, TheAuthorsRecipeMakesAWorkingHypertext) {
  E2E_REQUIRE_TMUX();
  std::string page;
  ASSERT_EQ(
      e2e::runCommand(
          {"sh", "-c", "MANWIDTH=80 man -l " + quoted(kPrefix + "/share/man/man1/navo.1")}, &page),
      0);
  std::vector<std::string> cards = displayAfter(page, "A small hypertext of two cards:");
  std::vector<std::string> commands = displayAfter(page, "before any file is written:");
  std::vector<std::string> back = displayAfter(page, "and back, to edit a card text");
  ASSERT_GE(cards.size(), 4u) << page;
  ASSERT_EQ(commands.size(), 2u) << page;  // convert, index and check; view
  ASSERT_EQ(back.size(), 1u) << page;
  std::string source;
  for (const std::string& l : cards) source += l + "\n";

  TempDir dir;
  dir.write("guida-utf8.txt", source);
  const std::string shell =
      "cd " + quoted(dir.path()) + " && PATH=" + quoted(kPrefix + "/bin") + ":$PATH && ";
  std::string out;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", shell + commands[0]}, &out), 0) << commands[0] << "\n"
                                                                         << out;
  EXPECT_EQ(dir.read("GUIDA.TXT").substr(0, 5), "@ 1\r\n");
  EXPECT_EQ(e2e::runCommand({"sh", "-c", shell + "cardcheck GUIDA"}, &out), 0) << out;

  e2e::Tmux t(80, 25, quoted(kPrefix + "/bin/") + commands[1], dir.path());
  ASSERT_TRUE(t.waitFor("Benvenuti in citt\xc3\xa0")) << t.screen();
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Seconda scheda")) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);

  // And back to the editor's form, unchanged.
  ASSERT_EQ(e2e::runCommand({"sh", "-c", shell + "rm guida-utf8.txt && " + back[0]}, &out), 0)
      << back[0];
  EXPECT_EQ(dir.read("guida-utf8.txt"), source);
}

}  // namespace
