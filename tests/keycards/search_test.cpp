// The search field and KEYCARDS as a whole on the scripted device.
#include "keycards/search.h"

#include <gtest/gtest.h>

#include "keycards/keycards.h"
#include "platform/screen.h"
#include "tests/support/golden.h"
#include "tests/viewer/fixture.h"
#include "viewer/navo.h"

namespace {

using viewer_test::Rig;
namespace keys = pc::keys;

// The cast through uint8_t keeps CP437 codes above 127, such as the '\x82' among the refused keys,
// from turning negative where char is signed.
pc::Key ch(char c) {
  return pc::Key::character(static_cast<uint8_t>(c));
}

// Row 24 from column 3, trailing blanks removed (CP437).
std::string statusText(const pc::TextScreen& s) {
  // Screen columns count from 1 and the string from 0, so substr(2, 76) holds columns 3 to 78 and
  // leaves out the frame at column 79.
  std::string t = s.rowText(24).substr(2, 76);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the whole string
  // is erased and the result is empty.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

struct FieldCase {
  const char* what;
  std::vector<pc::Key> keys;  // each its own burst; Return added at the end
  std::string text;
  int beeps;
};

TEST(ReadKeywordText, Field) {
  std::vector<pc::Key> thirtyOne(31, ch('q'));
  // Each refused key is worth one beep: the eleven keys of the refused case give 11 and an empty
  // text, and of 31 letters only the last is refused, which leaves 30 and one beep.
  const std::vector<FieldCase> cases = {
      {"small letters become capitals", {ch('p'), ch('r'), ch('i'), ch('n'), ch('t')}, "PRINT", 0},
      {"every search character",
       {ch('A'), ch(' '), ch('$'), ch('#'), ch('('), ch(')'), ch('z')},
       "A $#()Z",
       0},
      {"the 31st character beeps", thirtyOne, std::string(30, 'Q'), 1},
      {"backspace on an empty field beeps", {keys::kBackspace, ch('a')}, "A", 1},
      {"backspace takes the last one back", {ch('a'), ch('b'), keys::kBackspace, ch('c')}, "AC", 0},
      {"refused keys",
       {keys::kEsc, keys::kTab, keys::kUp, keys::kLeft, keys::f(1), keys::kAltF2, ch('1'), ch('0'),
        ch('.'), ch('-'), ch('\x82')},
       "",
       11},
      {"nothing typed", {}, "", 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    for (pc::Key k : c.keys) rig.device.type(k);
    rig.device.type(keys::kReturn);
    // The field starts where the cursor stands, so 30 characters from column 44 end at column 73,
    // and column 74 is the first one outside.
    rig.pc->locate(24, 44);
    EXPECT_EQ(keycards::readKeywordText(*rig.pc, 30), c.text);
    EXPECT_EQ(rig.device.beeps(), c.beeps);
    // Afterwards the field shows the text in normal colours, the rest blank.
    const pc::TextScreen& s = rig.screen();
    std::string field = s.rowText(24).substr(43, 30);
    // The padding relies on c.text holding at most 30 characters; a longer one would wrap the
    // unsigned difference and ask for a huge string.
    EXPECT_EQ(field, c.text + std::string(30 - c.text.size(), ' '));
    for (int col = 44; col <= 73; ++col) EXPECT_EQ(s.at(24, col).attr, pc::attr::kNormal);
    EXPECT_EQ(s.at(24, 74).ch, ' ');
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_EQ(s.color(), pc::attr::kNormal);
  }
}

// No Return is in the script, so the read is still waiting for a fourth key when the script ends,
// and the last frame shows the field in the middle of typing. The inverse colours and the visible
// cursor seen here are gone once the read has returned.
TEST(ReadKeywordText, TypedAheadKeysAreTakenInTurnInInverseColours) {
  Rig rig;
  rig.device.typeAhead({ch('k'), ch('e'), ch('y')});
  rig.pc->locate(24, 44);
  EXPECT_THROW(keycards::readKeywordText(*rig.pc, 30), pc::ScriptEnded);
  const pc::TextScreen& s = rig.device.lastFrame();
  EXPECT_EQ(s.rowText(24).substr(43, 3), "KEY");
  for (int col = 44; col <= 73; ++col) EXPECT_EQ(s.at(24, col).attr, pc::attr::kInverse) << col;
  EXPECT_EQ(s.cursorColumn(), 47);
  EXPECT_TRUE(s.cursorVisible());
}

// Tests call start() themselves, so that they can change the files first. The rig holds four cards
// only, while a search can give a number outside them: "peek" leads to 168, which is how a card
// that cannot be shown is reached.
class Keycards : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.addCards("KEYCARDS", {
                                 {1, {"Menu base", ":D=50"}},
                                 {50, {"ABS()", "valore assoluto", ":S=1 D=178"}},
                                 {178, {"PRINT", ":S=50"}},
                                 {179, {"PRINT USING"}},
                             });
  }
  void start() {
    v = std::make_unique<viewer::Viewer>(*rig.pc, keycards::keycardsConfig());
    // ASSERT_TRUE leaves only start() when it fails, not the test that called it. The name passed
    // is one KEYCARDS has no use for.
    ASSERT_TRUE(v->start("ALTRO.TXT"));
  }
  // Alt-F2, then the text, then Return, each key its own burst; then the pass.
  void search(std::string_view text, std::initializer_list<pc::Key> after = {}) {
    // The keys are all in the script before the pass runs, so it must hold each one the pass will
    // wait for: a search that ends in a message needs a Return in `after`, else the pass throws
    // ScriptEnded.
    rig.device.type(keys::kAltF2);
    for (char c : text) rig.device.type(ch(c));
    rig.device.type(keys::kReturn);
    for (pc::Key k : after) rig.device.type(k);
    v->navigationPass();
  }
  // A sign put straight into the card's area, past the viewer: it stays only while the card is not
  // drawn again, which is what marked() tells.
  void mark() { rig.pc->screen().set(10, 36, pc::Cell{'#', 0x07}); }
  bool marked() const { return rig.screen().at(10, 36).ch == '#'; }

  Rig rig;
  std::unique_ptr<viewer::Viewer> v;
};

TEST_F(Keycards, IgnoresItsArgumentAndShowsItsPrompt) {
  start();
  EXPECT_EQ(rig.files->opened, (std::vector<std::string>{"KEYCARDS.TXT", "KEYCARDS.IND"}));
  EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
  const pc::TextScreen& s = rig.device.lastFrame();
  EXPECT_GOLDEN(s, "keycards_start");
  EXPECT_EQ(s.at(24, 75).ch, ':');  // the prompt's last blank is column 76
  EXPECT_EQ(s.cursorColumn(), 77);
}

TEST_F(Keycards, MissingTextFile) {
  // Emptied after SetUp() has filled it and before the run. Only the text file is then asked for:
  // without it the index is not tried.
  rig.files->files.clear();
  rig.device.type(keys::kReturn);
  EXPECT_EQ(keycards::runKeycards(*rig.pc, "NAVO"), 1);
  EXPECT_EQ(rig.files->opened, std::vector<std::string>{"KEYCARDS.TXT"});
  EXPECT_EQ(statusText(rig.device.lastFrame()),
            " - Non trovo il file dati KEYCARDS.TXT -  (premi Return):");
}

// The reference of the current folder first, then the one installed with the
// program; the current folder's names in the message when neither has it.
TEST(KeycardsReference, TheCurrentFolderFirstThenTheInstalledOne) {
  const std::string own = "/usr/share/navo-toolkit/";
  const viewer_test::CardFiles here = viewer_test::buildCardFiles({{1, {"Qui"}}});
  const viewer_test::CardFiles there = viewer_test::buildCardFiles({{1, {"Installata"}}});
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    bool found;
    std::string shows;  // the card's title, or the status line
  };
  const std::vector<Case> cases = {
      {"both: the current folder's",
       {{"KEYCARDS.TXT", here.text},
        {"KEYCARDS.IND", here.index},
        {own + "KEYCARDS.TXT", there.text},
        {own + "KEYCARDS.IND", there.index}},
       true,
       "Qui"},
      {"only the installed one",
       {{own + "KEYCARDS.TXT", there.text}, {own + "KEYCARDS.IND", there.index}},
       true,
       "Installata"},
      {"an empty text here is none",
       {{"KEYCARDS.TXT", ""},
        {own + "KEYCARDS.TXT", there.text},
        {own + "KEYCARDS.IND", there.index}},
       true,
       "Installata"},
      {"neither", {}, false, " - Non trovo il file dati KEYCARDS.TXT -  (premi Return):"},
      // A text here makes the reference this folder's, index or not.
      {"a text here without its index",
       {{"KEYCARDS.TXT", here.text},
        {own + "KEYCARDS.TXT", there.text},
        {own + "KEYCARDS.IND", there.index}},
       false,
       " - Non trovo il file indice KEYCARDS.IND -  (premi Return):"},
      {"the installed text without its index",
       {{own + "KEYCARDS.TXT", there.text}},
       false,
       " - Non trovo il file indice /usr/share/navo-toolkit/KEYCARDS.IND -  (premi Return):"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    for (const auto& [name, bytes] : c.files) rig.files->files[name] = bytes;
    // No key: the run stops at its first wait, on the card or the message.
    EXPECT_THROW(keycards::runKeycards(*rig.pc, "", own), pc::ScriptEnded);
    const pc::TextScreen& s = rig.device.lastFrame();
    if (c.found) {
      std::string card;
      // The title is looked for in rows 4 to 22 as a whole, so its exact place does not matter;
      // the line break keeps the end of one row from joining the next.
      for (int row = 4; row <= 22; ++row) card += s.rowText(row) + "\n";
      EXPECT_NE(card.find(c.shows), std::string::npos) << card;
    } else {
      // The message with the installed path is 83 characters long and the row has room for 76, so
      // the text expected is cut after "(premi R".
      EXPECT_EQ(statusText(s), c.shows.substr(0, 76));
    }
  }
}

// Both title lines leave a blank between their last character and the
// frame at column 79.
TEST(TitleLines, EndBeforeABlankColumnNextToTheFrame) {
  const struct {
    const char* name;
    viewer::ViewerConfig config;
    std::string begins;
  } programs[] = {
      {"navo", viewer::navoConfig(), " NAVO - interprete di ipertesti -"},
      {"keycards", keycards::keycardsConfig(), "KEY-CARDS: sintassi GW-BASIC in ipertesto -"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    Rig rig;
    viewer::Viewer v(*rig.pc, p.config);
    EXPECT_THROW(v.start(""), pc::ScriptEnded);  // at the message of the missing files
    const std::string row = rig.device.lastFrame().rowText(2);
    EXPECT_EQ(row.substr(2, p.begins.size()), p.begins);
    EXPECT_EQ(row[77], ' ') << row;  // column 78
    EXPECT_EQ(row[78], '\xBA');      // the frame
  }
}

TEST_F(Keycards, FoundCardIsShownAndRecorded) {
  start();
  search("abs");
  EXPECT_EQ(v->shownCard(), 50);
  EXPECT_EQ(v->history().position(), 2);
  EXPECT_EQ(v->history().entry(2), 50);
  rig.device.type(keys::kEsc);
  v->navigationPass();
  EXPECT_EQ(v->shownCard(), 1);
  EXPECT_EQ(rig.device.beeps(), 0);
  EXPECT_TRUE(rig.device.scriptDone());
}

TEST_F(Keycards, EmptyFieldAndTheCardOnScreenChangeNothing) {
  start();
  search("abs");
  mark();
  search("");
  search("ABS()");
  EXPECT_TRUE(marked());
  EXPECT_EQ(v->shownCard(), 50);
  EXPECT_EQ(v->history().position(), 2);
  // The field stays until the next prompt replaces it.
  EXPECT_EQ(statusText(rig.screen()), "Istruzione da cercare (anche parziale):  ABS()");
  EXPECT_EQ(rig.device.beeps(), 0);
}

TEST_F(Keycards, NotFoundShowsTheMessageThenAnEmptyFieldAgain) {
  start();
  rig.device.type(keys::kAltF2);
  rig.device.type(ch('x'));
  rig.device.type(keys::kReturn);
  EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
  EXPECT_GOLDEN(rig.device.lastFrame(), "keycards_not_found");
  EXPECT_EQ(rig.device.beeps(), 1);

  // The exception left the first viewer in the middle of its message, so start() makes a new one
  // over the same rig, whose beeps go on counting.
  SetUp();
  start();
  mark();
  // Return on the message, then the prompt again with an empty field.
  search("X", {keys::kReturn, ch('p'), ch('r'), ch('i'), ch('n'), ch('t'), ch(' '), keys::kReturn});
  // The blank typed after PRINT counts: "PRINT " begins PRINT USING, card 179, but not the plain
  // PRINT of card 178.
  EXPECT_EQ(v->shownCard(), 179);
  EXPECT_EQ(v->history().entry(2), 179);
}

TEST_F(Keycards, SearchPromptAndField) {
  start();
  rig.device.type(keys::kAltF2);
  rig.device.type(ch('k'));
  EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
  const pc::TextScreen& s = rig.device.lastFrame();
  // The prompt is 41 characters from column 3, so it ends at column 43 and the field takes 44 to
  // 73; the four colours below test both edges.
  EXPECT_EQ(statusText(s), "Istruzione da cercare (anche parziale):  K");
  EXPECT_EQ(s.at(24, 43).attr, pc::attr::kNormal);
  EXPECT_EQ(s.at(24, 44).attr, pc::attr::kInverse);
  EXPECT_EQ(s.at(24, 73).attr, pc::attr::kInverse);
  EXPECT_EQ(s.at(24, 74).attr, pc::attr::kNormal);
  EXPECT_EQ(s.cursorColumn(), 45);
}

TEST_F(Keycards, CardThatCannotBeShownKeepsTheCard) {
  start();
  mark();
  search("peek", {keys::kReturn});  // card 168 is not in the files
  EXPECT_EQ(statusText(rig.screen()), " - La scheda 168 non esiste -  (premi Return):");
  EXPECT_TRUE(marked());
  EXPECT_EQ(v->shownCard(), 1);
  EXPECT_EQ(v->history().position(), 1);
}

TEST_F(Keycards, FixedKeysOnACardWithoutLinks) {
  start();
  search("print using");
  ASSERT_EQ(v->shownCard(), 179);
  // Only the beeps from here on count. The first six keys are refused with one each and do not end
  // the pass; Alt-F2 is accepted, and the empty field after it lets the pass return.
  int beeps = rig.device.beeps();
  rig.device.type(
      {keys::f(1), keys::kReturn, keys::kLeft, keys::kRight, keys::kUp, keys::kDown, keys::kAltF2});
  rig.device.type(keys::kReturn);  // empty field
  v->navigationPass();
  EXPECT_EQ(rig.device.beeps(), beeps + 6);
  EXPECT_EQ(v->shownCard(), 179);
}

TEST_F(Keycards, HelpCard) {
  start();
  rig.device.type(keys::kAltF1);
  rig.device.type(keys::kAltF2);  // refused on the help card
  // No key leaves the help card, so the script ends with it still on screen, and the one beep is
  // that of Alt-F2.
  EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
  EXPECT_GOLDEN(rig.device.lastFrame(), "keycards_help");
  EXPECT_EQ(rig.device.beeps(), 1);
}

}  // namespace
