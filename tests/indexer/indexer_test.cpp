// The indexer run from its command tail: the report row by row, the index
// bytes, the messages and the result for the edge cases of the card format.
#include "indexer/indexer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/indexer/indexer_run.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

namespace {

using indexer_test::hex;
using indexer_test::indexOf;
using indexer_test::runIndexerIn;
using testing_support::rowUtf8;
using testing_support::TempDir;

// A row built from texts placed at their columns, trailing blanks trimmed.
std::string rowWith(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string row;
  for (const auto& [col, text] : parts) {
    // Columns count from 1. The row is padded but never cut: "Scheda 1" has 8 characters, so a
    // text for column 15 first grows it to 14.
    if (row.size() < static_cast<size_t>(col - 1)) row.resize(static_cast<size_t>(col - 1), ' ');
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
  }
  return row;
}

// Offsets used by the tests below: the first marker takes bytes 0 to 4, so card 1 starts at 5 and
// holds 7 + 9 = 16 bytes. The marker of card 3 takes 21 to 25, so that card starts at 26 and holds
// 7. The closing marker's 3 bytes bring the total to 36.
const std::string kProva = "@ 1\r\nAlpha\r\none two\r\n@ 3\r\nGamma\r\n@\r\n";

TEST(Indexer, ProvaExampleRowForRow) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  auto o = runIndexerIn(dir.path(), "PROVA");
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.beeps, 0);

  EXPECT_EQ(rowUtf8(o.screen, 3).substr(9, 40), "- Generatore di file indice per schede -");
  EXPECT_NE(rowUtf8(o.screen, 4).substr(9), "");
  const std::vector<std::pair<int, std::string>> rows = {
      {7, ""},
      {8, "Lettura file testo schede 'PROVA.TXT'..."},
      {9, ""},
      {10, rowWith({{1, "Scheda 1"}, {15, "inizio: 5"}, {32, "lungh: 16"}})},
      {11, rowWith({{1, "Scheda 3"}, {15, "inizio: 26"}, {32, "lungh: 7"}})},
      {12, ""},
      {13, "Scrittura file indice 'PROVA.IND'..."},
      {14, ""},
      {15, " 2 schede indicizzate, per complessivi 36 caratteri."},
      {16, ""},
      {17, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(rowUtf8(o.screen, row), text) << "row " << row;
  EXPECT_EQ(o.screen.cursorRow(), 18);
  EXPECT_EQ(o.screen.cursorColumn(), 1);

  // Three records of six bytes: a start in Microsoft's single format, then a 16-bit length, low
  // byte first. 00 00 20 83 is 5 and 10 00 is 16; 00 00 50 85 is 26 and 07 00 is 7. Card 2 is not
  // in the text, so its record in between is all zeros.
  EXPECT_EQ(hex(dir.read("PROVA.IND")), "00 00 20 83 10 00 00 00 00 00 00 00 00 00 50 85 07 00");
  // Fails on any extra entry, such as a work file that was not removed or renamed.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(e.path().filename() == "PROVA.TXT" || e.path().filename() == "PROVA.IND")
        << "left behind: " << e.path();
}

// One case of the table. There is no field for beeps because the test expects one per message.
struct EdgeCase {
  const char* name;
  std::string text;
  std::string index;                  // expected bytes of PROVA.IND
  long cards;                         // cards reported in the summary
  long total;                         // characters reported in the summary
  std::vector<std::string> messages;  // "- ... -" rows, in order
  // 1 when a card was shortened or its number refused; warnings about line ends or line length
  // leave it at 0.
  int status;
};

// `bytes` (2 or more) of well-formed lines: 100 bytes each, CR LF included, and one to fit.
std::string body(size_t bytes) {
  // Lines stay within 200 bytes and begin with a or b, so none is taken for a marker or reported
  // as too long. For 32767 bytes the loop adds 326 lines, and the last one has 165 characters and
  // CR LF for the 167 bytes left.
  std::string s;
  while (bytes - s.size() > 200) s += std::string(98, 'a') + "\r\n";
  s += std::string(bytes - s.size() - 2, 'b') + "\r\n";
  return s;
}

const std::string kLf = "Riga 1 non chiusa da CR LF: i visori vogliono righe CR LF";

// A start is the byte offset just after the marker line, and a length runs to the next marker,
// line ends included. In the duplicate case the second card 1 starts at 5 + 3 + 5 = 13 and is 4
// long; the summary still counts 2 cards, though the index has one record. A card of 32768 bytes
// is cut to 32767, the most a signed 16-bit length holds, while the total keeps the full size: 5 +
// 32768 + 3 = 32776.
std::vector<EdgeCase> edgeCases() {
  return {
      {"empty text", "", "", 0, 0, {}, 0},
      {"only card 2000", "@ 2000\r\nX\r\n@\r\n", indexOf({{2000, 8, 3}}), 1, 14, {}, 0},
      {"duplicate card keeps the later",
       "@ 1\r\nA\r\n@ 1\r\nBB\r\n@\r\n",
       indexOf({{1, 13, 4}}),
       2,
       20,
       {},
       0},
      {"card of 32767 bytes",
       "@ 1\r\n" + body(32767) + "@\r\n",
       indexOf({{1, 5, 32767}}),
       1,
       32775,
       {},
       0},
      {"card of 32768 bytes",
       "@ 1\r\n" + body(32768) + "@\r\n",
       indexOf({{1, 5, 32767}}),
       1,
       32776,
       {"Scheda 1 troppo lunga: la accorcio"},
       1},
      {"lines before the first marker and after @ 0",
       "intro\r\n@ 2\r\nA\r\n@ 0\r\nhidden\r\n@\r\n",
       indexOf({{2, 12, 3}}),
       1,
       31,
       {},
       0},
      {"marker forms",
       "@12 words\r\nA\r\n@\t7.5\r\n @ 2\r\n@ x\r\n@0\r\n",
       indexOf({{8, 21, 6}, {12, 11, 3}}),
       2,
       36,
       {},
       0},
      {"marker right after marker",
       "@ 1\r\n@ 2\r\nB\r\n@\r\n",
       indexOf({{1, 5, 0}, {2, 10, 3}}),
       2,
       16,
       {},
       0},
      {"Ctrl-Z between cards",
       "@ 1\r\nA\r\n@\r\n\x1A@ 2\r\nB\r\n@\r\n",
       indexOf({{1, 5, 3}}),
       1,
       11,
       {},
       0},
      {"Ctrl-Z inside a line ends the text and the card; the line counts 2 for its end",
       "@ 1\r\nA\r\nB\x1A@ 2\r\n",
       indexOf({{1, 5, 4}}),
       1,
       11,
       {"Riga 3 non chiusa da CR LF: i visori vogliono righe CR LF"},
       0},
      // The total counts 2 for the end of every line read, a last one without it too.
      {"closing marker without CR LF", "@ 1\r\nA\r\n@", indexOf({{1, 5, 3}}), 1, 11, {}, 0},
      {"closing marker without CR LF after a word",
       "@ 1\r\nuno\r\n@",
       indexOf({{1, 5, 5}}),
       1,
       13,
       {},
       0},
      {"closing marker ending in a CR alone",
       "@ 1\r\nA\r\n@\r",
       indexOf({{1, 5, 3}}),
       1,
       11,
       {},
       0},
      {"no closing marker: the last line belongs to the card",
       "@ 1\r\nA\r\nB\r\n",
       indexOf({{1, 5, 6}}),
       1,
       11,
       {},
       0},
      {"no closing marker, last line without CR LF",
       "@ 1\r\nA\r\nB",
       indexOf({{1, 5, 4}}),
       1,
       11,
       {"Riga 3 non chiusa da CR LF: i visori vogliono righe CR LF"},
       0},
      {"text ending in a marker line: length 0, never negative",
       "@ 1\r\nA\r\n@ 2\r\n",
       indexOf({{1, 5, 3}, {2, 13, 0}}),
       2,
       13,
       {},
       0},
      {"numbers outside 1 to 2000 are not indexed",
       "@ 2001\r\nX\r\n@ -3\r\nY\r\n@ 1\r\nZ\r\n@ 99999\r\n@\r\n",
       indexOf({{1, 25, 3}}),
       1,
       40,
       {"Scheda 2001 fuori dai limiti da 1 a 2000: non la indicizzo",
        "Scheda-3 fuori dai limiti da 1 a 2000: non la indicizzo",
        "Scheda 99999 fuori dai limiti da 1 a 2000: non la indicizzo"},
       1},
      {"LF lines: real offsets, one warning",
       "@ 1\nA\nBC\n@ 2\nD\n@\n",
       indexOf({{1, 4, 5}, {2, 13, 2}}),
       2,
       17,
       {kLf},
       0},
      {"a long line: real offsets, one warning",
       "@ 1\r\n" + std::string(300, 'x') + "\r\n" + std::string(256, 'y') + "\r\n@\r\n",
       indexOf({{1, 5, 560}}),
       1,
       568,
       {"Riga 2 oltre 255 caratteri: i visori vogliono righe di 255 al massimo"},
       0},
      {"a line of 255 characters is fine",
       "@ 1\r\n" + std::string(255, 'x') + "\r\n@\r\n",
       indexOf({{1, 5, 257}}),
       1,
       265,
       {},
       0},
  };
}

TEST(Indexer, EdgeCasesGiveTheirIndexMessagesAndResult) {
  for (const EdgeCase& c : edgeCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("PROVA.TXT", c.text);
    auto o = runIndexerIn(dir.path(), "PROVA");
    ASSERT_FALSE(o.scriptEnded);
    EXPECT_EQ(o.messages(), c.messages);
    // Ties the sound to the messages: a silent message or a beep without one fails here.
    EXPECT_EQ(o.beeps, static_cast<int>(c.messages.size()));
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(hex(dir.read("PROVA.IND")), hex(c.index));
    // listNumber puts a blank on both sides of the number, so the words around it are joined
    // without any.
    std::string summary = pc::listNumber(c.cards) + "schede indicizzate, per complessivi" +
                          pc::listNumber(c.total) + "caratteri.";
    // Searched for among the recorded rows, because messages move the summary to a different row
    // from case to case.
    EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), summary), o.rows.end()) << summary;
  }
}

TEST(Indexer, SixDigitStartPutsTheLengthOnTheNextRow) {
  TempDir dir;
  // The filler stands before the first marker and belongs to no card; with the marker's 5 bytes it
  // puts the start at 100005.
  dir.write("BIG.TXT", body(100000) + "@ 1\r\nA\r\n@\r\n");
  auto o = runIndexerIn(dir.path(), "BIG");
  auto at =
      std::find(o.rows.begin(), o.rows.end(), rowWith({{1, "Scheda 1"}, {15, "inizio: 100005"}}));
  // Both checks must stop the test here, since the row after the found one is read next.
  ASSERT_NE(at, o.rows.end());
  ASSERT_NE(at + 1, o.rows.end());
  EXPECT_EQ(*(at + 1), rowWith({{32, "lungh: 3"}}));
  EXPECT_EQ(hex(dir.read("BIG.IND")), hex(indexOf({{1, 100005, 3}})));
}

// The index stores a start as a single with 24 bits of precision. Whole numbers are exact up to
// 2^24 = 16777216; the next one, 16777217, has no exact form.
TEST(Indexer, StartsBeyondWhatTheIndexHoldsExactlyAreRefused) {
  const std::string tail = "@ 2\r\nX\r\n@\r\n";
  {
    SCOPED_TRACE("start 16777216 is the last exact one");
    TempDir dir;
    // The filler is 5 bytes short of the limit and the marker line supplies them, so the card
    // starts exactly on 16777216.
    dir.write("BIG.TXT", body(16777216 - 5) + "@ 1\r\nX\r\n@\r\n");
    auto o = runIndexerIn(dir.path(), "BIG");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.messages(), std::vector<std::string>{});
    EXPECT_EQ(hex(dir.read("BIG.IND")), hex(indexOf({{1, 16777216, 3}})));
  }
  {
    SCOPED_TRACE("start 16777217");
    TempDir dir;
    // Card 1 with its markers takes 11 bytes and the marker of card 2 takes 5, which puts card 2
    // at 16777217. Card 1 alone could be indexed, so the case shows that one unusable start gives
    // up the whole index.
    dir.write("BIG.TXT", "@ 1\r\nA\r\n@\r\n" + body(16777217 - 11 - 5) + tail);
    // An earlier index must survive the refusal: its bytes are checked below, along with the
    // absence of the row that announces writing.
    dir.write("BIG.IND", "old");
    auto o = runIndexerIn(dir.path(), "BIG");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.messages(),
              std::vector<std::string>{
                  "Scheda 2 oltre il byte 16777216: l'indice non pu\xC3\xB2 registrarla"});
    EXPECT_EQ(dir.read("BIG.IND"), "old");
    EXPECT_EQ(std::count_if(o.rows.begin(), o.rows.end(),
                            [](const std::string& r) { return r.starts_with("Scrittura"); }),
              0);
  }
}

TEST(Indexer, NamesLookAtTheFileNamePartOnly) {
  struct Case {
    const char* given;
    const char* text;
    const char* index;
  };
  const Case cases[] = {
      {"PROVA", "PROVA.TXT", "PROVA.IND"},
      {"CARTE.DAT", "CARTE.DAT", "CARTE.IND"},
      {"DIR", "DIR.TXT", "DIR.IND"},
      {"a.b.c", "a.b.c", "a.IND"},
      {"..\\CARTE", "..\\CARTE.TXT", "..\\CARTE.IND"},
      {"C:\\V1.0\\CARTE", "C:\\V1.0\\CARTE.TXT", "C:\\V1.0\\CARTE.IND"},
      {"v1.0/sub/carte.txt", "v1.0/sub/carte.txt", "v1.0/sub/carte.IND"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(indexer::textFileName(c.given), c.text) << c.given;
    // The index name is derived from the completed text name, not from what was given.
    EXPECT_EQ(indexer::indexFileName(indexer::textFileName(c.given)), c.index) << c.given;
  }
}

TEST(Indexer, ParentFolderNameReadsAndWritesThere) {
  TempDir dir;
  dir.write("carte.txt", kProva);
  std::filesystem::create_directory(dir.path() + "/v1.0");
  auto o = runIndexerIn(dir.path() + "/v1.0", "  ..\\CARTE");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), "Lettura file testo schede '..\\CARTE.TXT'..."),
            o.rows.end());
  EXPECT_EQ(hex(dir.read("CARTE.IND")), hex(indexOf({{1, 5, 16}, {3, 26, 7}})));
}

TEST(Indexer, TextNamedAsItsOwnIndexIsNotOverwritten) {
  TempDir dir;
  dir.write("carte.ind", kProva);
  // The index name for CARTE.IND is CARTE.IND itself, so writing it would replace the text. The
  // file on disk is in lower case, so its bytes are compared to show that it was left alone.
  auto o = runIndexerIn(dir.path(), "CARTE.IND");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(),
            std::vector<std::string>{
                "Il file CARTE.IND sarebbe sostituito dall'indice: non lo indicizzo"});
  EXPECT_EQ(dir.read("carte.ind"), kProva);
}

TEST(Indexer, MissingTextIsReportedAndWritesNothing) {
  TempDir dir;
  // In the command tail DIR is an ordinary name and becomes DIR.TXT; the listing belongs to the
  // prompt.
  auto o = runIndexerIn(dir.path(), "DIR");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(), std::vector<std::string>{"Non riesco ad aprire il file DIR.TXT"});
  EXPECT_EQ(o.beeps, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Only a regular file is a card text: a folder or a FIFO of that name is
// reported like a missing file, and a FIFO with no writer is not waited on.
TEST(Indexer, TextThatIsNoRegularFileCannotBeOpened) {
  const struct {
    const char* name;
    // Returns void because ASSERT_EQ needs that in the fifo case; a failure there leaves the
    // lambda, not the test.
    void (*make)(const std::string& path);
  } cases[] = {
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.path() + "/PROVA.TXT");
    auto o = runIndexerIn(dir.path(), "PROVA");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.messages(), std::vector<std::string>{"Non riesco ad aprire il file PROVA.TXT"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/PROVA.IND"));
  }
}

}  // namespace
