// NAVO on the scripted device: start-up, golden screens of the rendering,
// the navigation pass, the history and the help card.
#include "viewer/navo.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::rowUtf8;
using viewer_test::CardSpec;
using viewer_test::Rig;
namespace keys = pc::keys;

// Runs NAVO until it waits for a key the script does not give; the screen
// then is what the user sees while it waits.
pc::TextScreen screenOfRun(Rig& rig, std::string_view tail = "") {
  // The device throws ScriptEnded when NAVO waits and no scripted key is left, and that is the
  // wanted end here. A normal return means NAVO stopped by itself, so it fails the test.
  try {
    viewer::runNavo(*rig.pc, tail);
    ADD_FAILURE() << "NAVO ended before the script did";
  } catch (const pc::ScriptEnded&) {
  }
  return rig.device.lastFrame();
}

// With one card and no keys the run stops at the first wait. The screen is returned by value
// because the rig is gone when this function returns.
pc::TextScreen screenOfCard(const std::vector<std::string>& lines) {
  Rig rig;
  rig.addCards("NAVO", {{1, lines}});
  return screenOfRun(rig);
}

// Columns 3 to 78 of row 24, trailing blanks removed (CP437).
std::string statusText(const pc::TextScreen& s) {
  // Screen columns count from 1 and the string from 0, so column 3 is index 2 and the 76
  // characters end at column 78.
  std::string t = s.rowText(24).substr(2, 76);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0: the whole string is
  // erased and the status reads as empty.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The attribute of every cell of row 24 from column 3 to 78 as a string of
// "i" (inverse) and "." (normal), for the status line checks.
std::string statusAttrs(const pc::TextScreen& s, int from, int to) {
  // Both ends are included. Any attribute other than inverse comes out as a dot.
  std::string out;
  for (int c = from; c <= to; ++c) out += s.at(24, c).attr == pc::attr::kInverse ? 'i' : '.';
  return out;
}

TEST(NavoStartUp, MissingTextFileIsNamedAsTypedAfterLeadingBlanks) {
  Rig rig;
  pc::TextScreen screen = screenOfRun(rig, "   Prova");
  EXPECT_GOLDEN(screen, "viewer_no_files");
  EXPECT_EQ(rig.files->opened, std::vector<std::string>{"Prova.TXT"});  // no index tried

  // The same name without the leading blanks must draw the same screen, which shows that the
  // blanks reach neither the file name nor the message.
  Rig plain;
  pc::TextScreen same = screenOfRun(plain, "Prova");
  EXPECT_EQ(testing_support::renderScreen(same), testing_support::renderScreen(screen));
  EXPECT_EQ(rig.device.beeps(), 1);
}

TEST(NavoStartUp, FileNameMessages) {
  const auto cards = viewer_test::buildCardFiles({{1, {"Uno"}}});
  struct Case {
    const char* what;
    const char* tail;
    std::map<std::string, std::string> files;
    std::string status;
  };
  // An empty text or index is reported just like a missing one. The last case has an index of
  // twelve zero bytes, two records without a card, so the message is about card 1 and not about
  // the file.
  const std::vector<Case> cases = {
      {"no argument opens NAVO", "", {}, " - Non trovo il file dati NAVO.TXT -  (premi Return):"},
      {"case and path kept",
       "..\\dati\\MiXed",
       {},
       " - Non trovo il file dati ..\\dati\\MiXed.TXT -  (premi Return):"},
      {"empty text file is missing",
       "",
       {{"NAVO.TXT", ""}, {"NAVO.IND", cards.index}},
       " - Non trovo il file dati NAVO.TXT -  (premi Return):"},
      {"text but no index",
       "",
       {{"NAVO.TXT", cards.text}},
       " - Non trovo il file indice NAVO.IND -  (premi Return):"},
      {"empty index",
       "",
       {{"NAVO.TXT", cards.text}, {"NAVO.IND", ""}},
       " - Non trovo il file indice NAVO.IND -  (premi Return):"},
      {"index without card 1",
       "",
       {{"NAVO.TXT", cards.text}, {"NAVO.IND", std::string(12, '\0')}},
       " - La scheda 1 non esiste -  (premi Return):"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.files->files = c.files;
    pc::TextScreen s = screenOfRun(rig, c.tail);
    EXPECT_EQ(statusText(s), c.status);
    // The inverse part ends before the second of the two blanks ahead of "(premi". For NAVO.TXT
    // that is 37 cells, columns 3 to 39. The 17 cells after it are the 16 of " (premi Return):"
    // and one blank more, up to column 56.
    std::string inverse(c.status.find(" (premi"), 'i');
    EXPECT_EQ(statusAttrs(s, 3, 2 + static_cast<int>(inverse.size()) + 17),
              inverse + std::string(17, '.'));
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_TRUE(s.cursorVisible());
  }
}

TEST(NavoStartUp, LongMessagesStopAtColumn78) {
  Rig rig;
  const std::string base(70, 'N');
  pc::TextScreen s = screenOfRun(rig, base);
  // The words before the name take 26 cells, so 50 of the 70 N's fit in the 76 cells and the
  // extension and the request for Return are cut off.
  EXPECT_EQ(s.rowText(24).substr(2, 76), (" - Non trovo il file dati " + base).substr(0, 76));
  EXPECT_EQ(s.at(24, 79).ch, 0xBA);  // the status box stays whole
  EXPECT_EQ(s.at(24, 80).ch, ' ');
}

TEST(NavoStartUp, ReadsCardFilesFromTheCurrentFolder) {
  testing_support::TempDir dir;
  auto files = viewer_test::buildCardFiles({{1, {"Dal disco"}}});
  dir.write("navo.txt", files.text);  // DOS names find files in any case
  dir.write("navo.ind", files.index);
  testing_support::InDir in(dir.path());
  pc::ScriptedDevice device;
  // No memory files are handed to this Pc, so the names are looked up on the disk, in the folder
  // entered just above.
  pc::Pc machine(device);
  device.type(keys::kAltF10);
  EXPECT_EQ(viewer::runNavo(machine, ""), 0);
  EXPECT_EQ(device.beeps(), 0);
  // The title of a short card stands on row 10.
  EXPECT_NE(device.lastFrame().rowText(10).find("Dal disco"), std::string::npos);
}

TEST(NavoStartUp, OnlyTheTextFileGolden) {
  Rig rig;
  rig.files->files["NAVO.TXT"] = "@ 1\r\nUno\r\n@\r\n";
  EXPECT_GOLDEN(screenOfRun(rig), "viewer_only_text");
}

TEST(NavoStartUp, StartUpErrorEndsAfterReturnOnly) {
  Rig rig;
  rig.device.type(keys::kEsc).type(keys::f(1)).type(keys::kReturn);
  EXPECT_EQ(viewer::runNavo(*rig.pc, ""), 1);
  EXPECT_EQ(rig.device.beeps(), 3);          // the error's own, then Esc and F1 refused
  EXPECT_EQ(rowUtf8(rig.screen(), 24), "");  // the screen cleared at the end
  EXPECT_TRUE(rig.device.scriptDone());
}

TEST(NavoStartUp, AltF10EndsWithACleanScreen) {
  Rig rig;
  rig.addCards("NAVO", {{1, {"Uno"}}});
  rig.device.type(keys::kAltF10);
  EXPECT_EQ(viewer::runNavo(*rig.pc, ""), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rowUtf8(rig.screen(), r), "") << r;
  EXPECT_FALSE(rig.screen().cursorVisible());
}

TEST(NavoRender, Goldens) {
  // Eighteen lines with the title, two more than a card shows, so the golden also fixes where the
  // card is cut.
  std::vector<std::string> sixteen = {"/HSedici righe/N"};
  for (int i = 2; i <= 18; ++i) sixteen.push_back("riga " + std::to_string(i));
  // Five lines to show, the widest of 40 characters. The link line at the end is not drawn and
  // must not add to the height.
  std::vector<std::string> five = {"Cinque", std::string(40, '-'), "due", "tre", "quattro",
                                   ":F1=2"};
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"viewer_one_line", {"Solo il titolo"}},
      {"viewer_five_by_forty", five},
      {"viewer_sixteen_lines", sixteen},
      {"viewer_width_75", {"Larga", std::string(75, 'x'), "fine"}},
      {"viewer_over_75",
       {"Troppo larga", std::string(70, 'a') + std::string(20, 'b') + "/Hz", "dopo"}},
      {"viewer_markup",
       {"/IMarkup/N", "normale /Hevidenza", "ancora evidenza", "fino a qui/N normale",
        "/iminuscolo /x nulla //barra", "frecce /A/B/S/D", "barra finale/"}},
      {"viewer_highlight_carried", {"Titolo", "resta /Hevidenziato"}},
      {"viewer_empty_card", {}},
      {"viewer_only_link_lines", {":F1=2", ":nota"}},
  };
  for (const auto& [name, lines] : cases) {
    SCOPED_TRACE(name);
    pc::TextScreen s = screenOfCard(lines);
    EXPECT_GOLDEN(s, name);
    // Even the widest card has to leave the last column blank.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.at(r, 80).ch, ' ') << "column 80, row " << r;
  }
}

// Whatever follows a "/", the card is drawn as wide as it is measured: the
// frame closes one blank after the line.
TEST(NavoRender, EveryCodeIsDrawnAsItIsMeasured) {
  // Codes below the blank are left out. The values above 127 matter too, as they may be negative
  // once cast to char.
  for (int c = 32; c < 256; ++c) {
    const std::string line = std::string("x/") + static_cast<char>(c) + "y";
    // A code that sets a colour and a character with no code both vanish with their slash, so
    // "x/Hy" shows as "xy", 2 wide. A code that stands for a character shows that one: "x//y"
    // becomes "x/y", 3 wide.
    const viewer::MarkupCode* code = viewer::markupCode(static_cast<char>(c));
    std::string shown = "x";
    if (code && !code->setsColour) shown += static_cast<char>(code->value);
    shown += "y";
    ASSERT_EQ(viewer::visibleWidth(line), static_cast<int>(shown.size())) << c;
    // The title is shorter than the shortest line possible, "xy", so the line alone decides where
    // the frame closes. It is the second line of the card, hence row 11.
    pc::TextScreen s = screenOfCard({"T", line});
    const std::string row = s.rowText(11);
    const size_t at = row.find('x');
    ASSERT_NE(at, std::string::npos) << c;
    EXPECT_EQ(row.substr(at, shown.size() + 2), shown + " \xBA") << c;
  }
}

class NavoNavigation : public ::testing::Test {
 protected:
  // Also called in the middle of a test to start afresh: it puts a new viewer on card 1 with a new
  // history, but keeps the device and its count of beeps. Numbers 5 and 6 have no card, 99 lies
  // past the end of the index and 0 is no card number, so F5 and F6 on card 1 lead to errors.
  void SetUp() override {
    rig.addCards("NAVO", {
                             {1, {"Base", "Prima scheda", ":F1=2 F2=7 R=1 F5=99 F6=0"}},
                             {2, {"Due", ":F1=3 F2=7"}},
                             {3, {"Tre", ":F1=4"}},
                             {4, {"Quattro", "senza collegamenti"}},
                             {7, {"Sette", ":F1=2"}},
                         });
    v = std::make_unique<viewer::Viewer>(*rig.pc, viewer::navoConfig());
    ASSERT_TRUE(v->start(""));
  }
  // One navigation pass; each key arrives at its own wait.
  void pass(std::initializer_list<pc::Key> ks) {
    // The last key must be one that ends the pass. With refused keys alone the viewer would wait
    // again and ScriptEnded would escape from the test.
    for (pc::Key k : ks) rig.device.type(k);
    v->navigationPass();
    EXPECT_TRUE(rig.device.scriptDone());
  }
  // A mark in the blank inside of the frame: a redraw blanks it.
  void mark() { rig.pc->screen().set(10, 38, pc::Cell{'#', 0x07}); }
  // Still marked means that the card was not drawn again, which the card number alone could not
  // tell.
  bool marked() const { return rig.screen().at(10, 38).ch == '#'; }
  std::vector<int> entries(int n) const {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(v->history().entry(i));
    return out;
  }

  // Declared before the viewer, which works on this rig's Pc and so has to be destroyed first.
  Rig rig;
  std::unique_ptr<viewer::Viewer> v;
};

TEST_F(NavoNavigation, TheHistoryExample) {
  pass({keys::f(1)});
  pass({keys::f(1)});
  pass({keys::f(1)});
  EXPECT_EQ(v->shownCard(), 4);
  pass({keys::kEsc});
  pass({keys::kEsc});
  EXPECT_EQ(v->shownCard(), 2);
  // The history holds 1, 2, 3, 4 and stands at entry 2. Following F2 writes 7 over the 3 in entry
  // 3 and leaves the 4 after it.
  pass({keys::f(2)});
  EXPECT_EQ(v->shownCard(), 7);
  EXPECT_EQ(entries(5), (std::vector<int>{1, 2, 7, 4, 0}));
  EXPECT_EQ(v->history().position(), 3);
  // Tab follows the history and not the links: it finds the old 4 in entry 4, though card 7 links
  // only to 2.
  pass({keys::kTab});
  EXPECT_EQ(v->shownCard(), 4);
  pass({keys::kEsc});
  pass({keys::kEsc});
  EXPECT_EQ(v->shownCard(), 2);
  // Going back and forward moves the position but writes no entry.
  EXPECT_EQ(entries(5), (std::vector<int>{1, 2, 7, 4, 0}));
  EXPECT_EQ(rig.device.beeps(), 0);
}

TEST_F(NavoNavigation, EscAndTabBeepOnEmptyEntries) {
  // Only entry 1 is filled. Back from it goes round to the ring's last entry and forward to entry
  // 2, both empty, so each key beeps and nothing moves.
  pass({keys::kEsc});
  pass({keys::kTab});
  EXPECT_EQ(rig.device.beeps(), 2);
  EXPECT_EQ(v->shownCard(), 1);
  EXPECT_EQ(v->history().position(), 1);
}

TEST_F(NavoNavigation, HomeAndLinksToTheShownCard) {
  mark();
  pass({keys::kHome});    // card 1 already shown
  pass({keys::kReturn});  // R=1, the card itself
  EXPECT_TRUE(marked());
  EXPECT_EQ(v->history().position(), 1);
  EXPECT_EQ(rig.device.beeps(), 0);

  pass({keys::f(1)});
  // From another card Home counts as a new visit: 1 is recorded again as entry 3, and the position
  // does not go back to entry 1.
  pass({keys::kHome});
  EXPECT_EQ(v->shownCard(), 1);
  EXPECT_EQ(entries(3), (std::vector<int>{1, 2, 1}));
}

TEST_F(NavoNavigation, CardsThatCannotBeShownKeepTheCardAndItsLinks) {
  const std::vector<std::pair<pc::Key, std::string>> cases = {
      {keys::f(5), " - La scheda 99 non esiste -  (premi Return):"},
      {keys::f(6), " - Errore in lettura indice scheda 0 -  (premi Return):"},
  };
  for (const auto& [key, status] : cases) {
    SCOPED_TRACE(status);
    mark();
    // The device outlives the fresh start below, so beeps are compared with the count before the
    // key and not with zero.
    int beeps = rig.device.beeps();
    rig.device.type(key);  // then the script ends at the error's wait for Return
    EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
    EXPECT_EQ(statusText(rig.device.lastFrame()), status);
    EXPECT_EQ(rig.device.beeps(), beeps + 1);
    // Finish that pass as the user would.
    SetUp();
    // The fresh start has drawn card 1 again and wiped the first mark.
    mark();
    pass({key, keys::kReturn});
    EXPECT_TRUE(marked());
    EXPECT_EQ(v->shownCard(), 1);
    EXPECT_EQ(v->history().position(), 1);
    EXPECT_EQ(statusText(rig.screen()), status);  // stays until the next prompt
  }
  // F1 still leads to 2, so the links of card 1 survived both errors, and the history shows that
  // neither 99 nor 0 was recorded.
  pass({keys::f(1)});
  EXPECT_EQ(v->shownCard(), 2);
  EXPECT_EQ(entries(2), (std::vector<int>{1, 2}));
}

TEST_F(NavoNavigation, RefusedKeysBeepAndTypedAheadKeysAreDropped) {
  // This key is already waiting when the pass begins. Were it not thrown away, the pass would end
  // on card 7 before F9 is read.
  rig.device.typeAhead({keys::f(2)});  // would lead to 7
  rig.device.type({keys::f(9), keys::kUp, pc::Key::character('x'), keys::f(1)});
  v->navigationPass();
  EXPECT_EQ(v->shownCard(), 2);
  // One each for F9, which card 1 does not link, Up and the letter. The dropped F2 makes no sound.
  EXPECT_EQ(rig.device.beeps(), 3);

  // A card without links takes only the fixed keys.
  pass({keys::f(1)});
  pass({keys::f(1)});
  ASSERT_EQ(v->shownCard(), 4);
  int before = rig.device.beeps();
  // The first six keys are refused with a beep each. Home works on any card and ends the pass.
  pass({keys::f(1), keys::kReturn, keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kHome});
  EXPECT_EQ(rig.device.beeps(), before + 6);
  EXPECT_EQ(v->shownCard(), 1);
}

TEST_F(NavoNavigation, PromptWhileWaiting) {
  rig.device.type(keys::kAltF10);
  EXPECT_FALSE(v->navigationPass());  // the run ends
  // The frame seen while waiting held the prompt, cursor after it.
  const pc::TextScreen& s = rig.device.lastFrame();
  EXPECT_EQ(statusText(s),
            "F1..F10, \x1B\x1A \x18\x19, Home=scheda base, Alt-F10=esce, Alt-F1=aiuto:");
  // The prompt is 61 characters long and fills columns 3 to 63. One blank follows, and the cursor
  // waits at 65.
  EXPECT_EQ(s.cursorColumn(), 65);
  EXPECT_TRUE(s.cursorVisible());
  // The live screen is looked at here, after the key, while the frame above was kept from the time
  // of the wait.
  EXPECT_FALSE(rig.screen().cursorVisible());
  EXPECT_EQ(statusText(rig.screen()), "");  // blanked after the key
}

TEST_F(NavoNavigation, HelpCardLeavesEverythingAsBefore) {
  pass({keys::f(1)});
  pass({keys::f(1)});
  // Stepping back leaves a card on either side in the history, so an Esc or Tab that got past the
  // help card would change the card instead of beeping.
  pass({keys::kEsc});
  ASSERT_EQ(v->shownCard(), 2);
  const std::string before = testing_support::renderScreen(rig.screen());
  const int position = v->history().position();
  const std::vector<int> seen = entries(4);
  const int beeps = rig.device.beeps();

  // All in one pass: the first Alt-F1 opens the help, the next eight keys are refused, among them
  // Alt-F10 and a second Alt-F1, and Return closes it.
  pass({keys::kAltF1, keys::kEsc, keys::kTab, keys::kHome, keys::kAltF10, keys::kAltF1, keys::f(1),
        keys::kUp, keys::kLeft, keys::kReturn});
  EXPECT_EQ(rig.device.beeps(), beeps + 8);
  EXPECT_EQ(v->shownCard(), 2);
  EXPECT_EQ(v->history().position(), position);
  EXPECT_EQ(entries(4), seen);
  EXPECT_EQ(testing_support::renderScreen(rig.screen()), before);
  // The keys must again be those of card 2 and not those that the help card takes.
  EXPECT_EQ(v->cardKeys(), (viewer::KeySet{keys::f(1), keys::f(2)}));
}

TEST_F(NavoNavigation, HelpCardGolden) {
  pass({keys::f(1)});  // the help card is the same on any card
  rig.device.type(keys::kAltF1);
  // With no Return in the script the pass stops while the help is open, and the last frame shows
  // it.
  EXPECT_THROW(v->navigationPass(), pc::ScriptEnded);
  EXPECT_GOLDEN(rig.device.lastFrame(), "viewer_help");
}

}  // namespace
