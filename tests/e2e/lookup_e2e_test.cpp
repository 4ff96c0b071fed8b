// Looking up from the shell with the real binaries: navo --print and
// keycards --print into a pipe (plain UTF-8) and on a terminal (colours),
// navo --find into a pipe, and navo --watch in tmux while the test edits the
// text as an author would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::TempDir;

// Runs the command-line programs on small card files in a fresh folder, or on the shipped
// reference, and checks exit status, output bytes and, while a viewer watches, the screen and the
// rewritten index. Runs into a pipe go through a shell and hand back the whole output at once;
// runs on a terminal live in a tmux pane, where the test waits for a text to appear before it goes
// on. Paths reach the shell in single quotes, so they must hold none themselves.
std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// A program run in `dir` with its output into a pipe.
int runIn(const TempDir& dir, const std::string& command, std::string* out) {
  // The command is pasted in as shell text, so callers quote its parts. With exec the program
  // takes the shell's place and its exit status is the one returned.
  return e2e::runCommand({"sh", "-c", "cd " + quoted(dir.path()) + " && exec " + command}, out);
}

// The newline that ends the text adds no empty last element, so the size is the number of lines
// printed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A row of a screen from the column-th character on (UTF-8), trailing blanks
// removed.
std::string fromColumn(const std::string& row, int column) {
  size_t at = 0;
  // Each turn steps over one lead byte and then its continuation bytes (10xxxxxx): for "║ a" and
  // column 2, `at` goes from 0 to 3. A row that is too short leaves `at` at its end and gives "".
  for (int c = 1; c < column && at < row.size(); ++c) {
    ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80) ++at;
  }
  std::string s = row.substr(at);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole string goes.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The bytes are CP437: \x82 is é, \x8D is ì. The two blanks before "normale" matter to the find
// test, which expects them kept in the output.
const std::vector<viewer_test::CardSpec> kGuide = {
    {1,
     {"/HGuida/N di prova", "Una riga /Ievidente/N e una  normale.", "", "frecce /S/D", ":F1=2"}},
    {2, {"Perch\x82 no", "la risposta, perch\x82 s\x8D", ":R=1"}},
};

void writeCards(const TempDir& dir, const std::string& base,
                const std::vector<viewer_test::CardSpec>& cards) {
  auto files = viewer_test::buildCardFiles(cards);
  dir.write(base + ".TXT", files.text);
  dir.write(base + ".IND", files.index);
}

TEST(LookupE2e, PrintIntoAPipeIsTheFrameTheViewerDrawsInPlainUtf8) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  writeCards(dir, "GUIDA", kGuide);
  std::string out;
  ASSERT_EQ(runIn(dir, quoted(e2e::binary("navo")) + " --print 1 GUIDA", &out), 0);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);

  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " guida", dir.path());
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  const std::string screen = t.settle();
  std::vector<std::string> rows = lines(screen);
  // Row 1 of the screen has a frame corner of its own, so the search for the card's corner starts
  // at the fourth row.
  size_t top = 3;
  while (top < rows.size() && rows[top].find("╔") == std::string::npos) ++top;
  ASSERT_LT(top, rows.size()) << screen;
  // find counts bytes from 0 and fromColumn counts characters from 1: offset 20 becomes column 21.
  const int left = static_cast<int>(fromColumn(rows[top], 1).find("╔")) + 1;  // ASCII before it
  const std::vector<std::string> printed = lines(out);
  ASSERT_EQ(printed.size(), 7u) << out;  // border, title, separator, three lines, border
  for (size_t i = 0; i < printed.size(); ++i)
    EXPECT_EQ(printed[i], fromColumn(rows[top + i], left)) << "row " << top + i + 1;
  // The longest line has 33 characters once its markup is dropped, 35 with a blank on either side.
  // The title's 14 leave 19 to share out: 9 go left and 10 right, plus those blanks.
  EXPECT_EQ(printed[1], "║          Guida di prova           ║");
  EXPECT_EQ(printed[5], "║ frecce ←→                         ║");
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
}

TEST(LookupE2e, PrintOnATerminalHasTheCardsColours) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  writeCards(dir, "GUIDA", kGuide);
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " --print 1 GUIDA", dir.path());
  // Nothing is typed: --print ends by itself, and the pane can still be read afterwards.
  EXPECT_EQ(t.waitExit(), 0);
  const std::string colours = t.screen(true);
  // The colour codes must stand right before the word: bright white on black for the /H title,
  // black on white for the /I word.
  EXPECT_NE(colours.find("\x1b[97m\x1b[40mGuida"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[30m\x1b[47mevidente"), std::string::npos) << colours;
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

TEST(LookupE2e, KeycardsPrintAnswersFromTheShippedReference) {
  TempDir dir;
  std::string out;
  const std::string keycards = quoted(e2e::binary("keycards"));
  // Runs in the folder of the shipped cards, not on the fixture, so the texts expected below
  // depend on that reference.
  const std::string in = "cd " + quoted(NAVO_HYPERTEXT_DIR) + " && exec " + keycards;
  ASSERT_EQ(e2e::runCommand({"sh", "-c", in + " --print circle"}, &out), 0);
  std::vector<std::string> printed = lines(out);
  ASSERT_GE(printed.size(), 4u) << out;
  // rfind with position 0 can match only at the start, so the output begins with the frame's
  // corner.
  EXPECT_EQ(printed[0].rfind("╔", 0), 0u);
  EXPECT_NE(printed[1].find("CIRCLE"), std::string::npos);
  EXPECT_NE(out.find("CIRCLE [STEP](x,y),raggio"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);

  // A name of several words needs no quotes here, unlike the words given to --find.
  EXPECT_EQ(e2e::runCommand({"sh", "-c", in + " --print on error goto"}, &out), 0);
  EXPECT_NE(out.find("ON ERROR GOTO"), std::string::npos) << out;
  // The statuses differ: 1 when the name is unknown, with the message in the pipe, and 2 when the
  // name is left out, with the pipe empty.
  EXPECT_EQ(e2e::runCommand({"sh", "-c", in + " --print circolo"}, &out), 1);
  EXPECT_EQ(out, "Non trovo l'istruzione CIRCOLO\n");
  EXPECT_EQ(e2e::runCommand({"sh", "-c", in + " --print"}, &out), 2);  // NAME is wanted
  EXPECT_EQ(out, "");
}

TEST(LookupE2e, FindIntoAPipe) {
  TempDir dir;
  writeCards(dir, "GUIDA", kGuide);
  const std::string navo = quoted(e2e::binary("navo"));
  std::string out;
  // The unaccented word finds "perché". The line gives the card number right-aligned in four
  // places, the title, then the text line that matched.
  EXPECT_EQ(runIn(dir, navo + " --find perche GUIDA", &out), 0);
  EXPECT_EQ(out, "   2  Perché no: la risposta, perché sì\n");
  // Neither case nor the order of the words counts. The inner quotes keep both words in one
  // argument.
  EXPECT_EQ(runIn(dir, navo + " --find 'NORMALE una' GUIDA", &out), 0);
  EXPECT_EQ(out, "   1  Guida di prova: Una riga evidente e una  normale.\n");
  EXPECT_EQ(runIn(dir, navo + " --find manca GUIDA", &out), 1);
  EXPECT_EQ(out, "Nessuna scheda contiene \"manca\"\n");
  EXPECT_EQ(runIn(dir, navo + " --find perche", &out), 1);  // NAVO.TXT is not here
  EXPECT_EQ(out, "Non trovo il file dati NAVO.TXT\n");
  EXPECT_EQ(runIn(dir, navo + " --find a b c", &out), 2);  // WORDS go in one argument
}

// Writes the text as an editor saves it: a new file renamed over the old.
void save(const TempDir& dir, const std::string& name, const std::string& bytes) {
  // The full text is written under another name first, so a watching program never meets a
  // half-written file under the real one.
  dir.write(name + ".new", bytes);
  std::rename((dir.path() + "/" + name + ".new").c_str(), (dir.path() + "/" + name).c_str());
}

TEST(LookupE2e, WatchDrawsTheCardAnewWhenTheTextChanges) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  // The index built here is never written to the folder; it is what the program's own index is
  // compared with.
  const auto first =
      viewer_test::buildCardFiles({{1, {"Scheda-Uno", ":F1=2"}}, {2, {"Scheda-Due", ":R=1"}}});
  dir.write("GUIDA.TXT", first.text);  // no index yet: the first look writes it
  e2e::Tmux t(80, 25, quoted(e2e::binary("navo")) + " --watch GUIDA", dir.path());
  ASSERT_TRUE(t.waitFor("Scheda-Uno")) << t.screen();
  EXPECT_EQ(dir.read("GUIDA.IND"), first.index);
  t.keys({"F1"});
  ASSERT_TRUE(t.waitFor("Scheda-Due")) << t.screen();

  // Card 2 now names a card 9 that is not in the text, which makes the one report awaited below.
  const auto changed = viewer_test::buildCardFiles(
      {{1, {"Scheda-Uno", ":F1=2"}}, {2, {"Scheda-Due-Nuova", "con un seguito", ":R=1 F2=9"}}});
  save(dir, "GUIDA.TXT", changed.text);
  // Waits for the new second line, because "Scheda-Due" is also the start of the new title and was
  // on screen before the save.
  ASSERT_TRUE(t.waitFor("con un seguito")) << t.screen();
  ASSERT_TRUE(t.waitFor("Segnalazioni nel testo: 1, le elenca cardcheck GUIDA")) << t.screen();
  EXPECT_EQ(dir.read("GUIDA.IND"), changed.index);
  t.keys({"Enter"});  // the new card's keys: R= still leads back
  ASSERT_TRUE(t.waitFor("Alt-F1=aiuto:")) << t.screen();
  EXPECT_NE(t.settle().find("Scheda-Uno"), std::string::npos);

  const auto gone = viewer_test::buildCardFiles({{1, {"Scheda-Sola"}}});
  // Goes to card 2 first, so that the card on screen is the one the next text lacks.
  t.keys({"F1"});
  ASSERT_TRUE(t.waitFor("Scheda-Due-Nuova")) << t.screen();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the wait begins.
  std::ofstream(dir.path() + "/GUIDA.TXT", std::ios::binary | std::ios::trunc) << gone.text;
  ASSERT_TRUE(t.waitFor("Scheda-Sola")) << t.screen();  // in place, and card 1 for the gone one
  EXPECT_EQ(t.settle().find("Scheda-Due"), std::string::npos);
  EXPECT_EQ(dir.read("GUIDA.IND"), gone.index);
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

}  // namespace
