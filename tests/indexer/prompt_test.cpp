// The prompt: the empty answer, "*", DIR and its listing, names typed with
// the line editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/indexer/indexer_run.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

namespace {

using indexer_test::runIndexerIn;
using testing_support::TempDir;

// 49 characters; with the blank that follows, the answer starts in column 51 and has 30 columns up
// to the edge of the row.
const std::string kPrompt = "File da indicizzare (DIR per vedere i file .TXT):";
const std::string kProva = "@ 1\r\nAlpha\r\none two\r\n@ 3\r\nGamma\r\n@\r\n";

// Queues the keys ahead of the run, since runIndexerIn calls the script before it starts the
// indexer. An empty text leaves just Return, the answer that ends the prompt.
void answer(pc::ScriptedDevice& d, std::string_view text) {
  d.typeText(text);
  d.type(pc::keys::kReturn);
}

long count(const std::vector<std::string>& rows, const std::string& row) {
  return std::count(rows.begin(), rows.end(), row);
}

// Sorted because a directory iterator gives its entries in no fixed order.
std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(IndexerPrompt, EmptyAnswerEndsAtOnce) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) { answer(d, ""); });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(testing_support::rowUtf8(o.screen, 7), kPrompt);
  EXPECT_EQ(o.screen.cursorRow(), 9);
  // The prompt row as Return left it, then one blank row: no reading is announced and no message
  // given.
  EXPECT_EQ(o.rows, (std::vector<std::string>{kPrompt, ""}));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"PROVA.TXT"});
}

TEST(IndexerPrompt, StarAsksAgainWithoutListing) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) {
    answer(d, "*");
    answer(d, "prova");
  });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 0);
  ASSERT_GE(o.rows.size(), 3u);
  EXPECT_EQ(o.rows[0], kPrompt + " *");
  EXPECT_EQ(o.rows[1], kPrompt + " prova");
  EXPECT_EQ(o.rows[2], "");
  EXPECT_EQ(o.rows[3], "Lettura file testo schede 'prova.TXT'...");
  // The text is found whatever its case, but the index is named with the letters typed: prova.IND
  // beside PROVA.TXT.
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"PROVA.TXT", "prova.IND"}));
}

TEST(IndexerPrompt, MixedCaseDirIsAFileName) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  // DIR and dir ask for the listing, as the tests below show; this mix of cases is completed to
  // Dir.TXT and opened like any other name.
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) { answer(d, "Dir"); });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(), std::vector<std::string>{"Non riesco ad aprire il file Dir.TXT"});
}

TEST(IndexerPrompt, LineEditorKeysShapeTheName) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  // Esc drops XYZ, Backspace takes off the R, and Left also deletes, taking the Q, so Return sends
  // PROVA.
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) {
    d.typeText("XYZ");
    d.type(pc::keys::kEsc);
    d.typeText("PROVAQR");
    d.type(pc::keys::kBackspace);
    d.type(pc::keys::kLeft);
    d.type(pc::keys::kReturn);
  });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(count(o.rows, "Lettura file testo schede 'PROVA.TXT'..."), 1);
}

// The name starts in column 51, so only 30 of its characters fit on the row;
// editing a longer one must take off what is shown, not the prompt.
TEST(IndexerPrompt, NameLongerThanTheRowEditsOnlyWhatIsShown) {
  struct Case {
    const char* name;
    int typed;       // 'x' typed
    int backspaces;  // then Backspace
    bool esc;        // then Esc and "PROVA"
    std::string row;
  };
  // Of 40 characters typed, 30 are shown and 10 are hidden. Ten Backspaces use up the hidden ones
  // and leave the row as it was; twelve also take 2 from the shown part, leaving 28. Esc must
  // clear the 30 shown and stop at the prompt.
  const Case cases[] = {
      {"esc", 40, 0, true, kPrompt + " PROVA"},
      {"backspaces over the hidden part", 40, 10, false, kPrompt + " " + std::string(30, 'x')},
      {"backspaces into the shown part", 40, 12, false, kPrompt + " " + std::string(28, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("PROVA.TXT", kProva);
    auto o = runIndexerIn(dir.path(), "", [&](pc::ScriptedDevice& d) {
      d.typeText(std::string(static_cast<size_t>(c.typed), 'x'));
      for (int i = 0; i < c.backspaces; ++i) d.type(pc::keys::kBackspace);
      if (c.esc) {
        d.type(pc::keys::kEsc);
        d.typeText("PROVA");
      }
      d.type(pc::keys::kReturn);
    });
    ASSERT_FALSE(o.scriptEnded);
    ASSERT_FALSE(o.rows.empty());
    // The first row recorded is the prompt's, in the state it had when Return moved the cursor on.
    EXPECT_EQ(o.rows[0], c.row);
  }
}

TEST(IndexerPrompt, DirListsMatchingFilesAndFoldersThenAsksAgain) {
  TempDir dir;
  dir.write("PROVA.TXT", kProva);
  dir.write("altro.txt", "");
  dir.write("NOTE", "");
  dir.write("README.md", "");
  // A folder whose name ends in .TXT is listed too, marked <DIR>; SUB, NOTE and README.md are left
  // out.
  std::filesystem::create_directory(dir.path() + "/CARTE.TXT");
  std::filesystem::create_directory(dir.path() + "/SUB");
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) {
    answer(d, "DIR");
    answer(d, "");
  });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(o.rows.size(), 6u);
  EXPECT_EQ(o.rows[0], kPrompt + " DIR");
  EXPECT_EQ(o.rows[1], "");
  // Three entries on one row, in the folder's order: compare them as a set.
  std::string listed = o.rows[2] + std::string(54 - std::min<size_t>(54, o.rows[2].size()), ' ');
  std::vector<std::string> got;
  // An entry is 18 columns wide: 8 for the name, 4 for the dot and extension, 6 for the folder
  // mark or blanks. Three make 54, and the row was padded back to that because its last blanks are
  // not recorded.
  for (size_t at = 0; at < 54; at += 18) got.push_back(listed.substr(at, 18));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"CARTE   .TXT<DIR> ", "PROVA   .TXT      ",
                                           "altro   .txt      "}));
  EXPECT_TRUE(o.rows[3].ends_with(" Bytes free")) << o.rows[3];
  // The free space differs from one disk to another, so the check is that nothing but blanks and
  // digits comes before "Bytes".
  EXPECT_EQ(o.rows[3].find_first_not_of(" 0123456789"), o.rows[3].find("Bytes"));
  EXPECT_EQ(o.rows[4], kPrompt);
}

TEST(IndexerPrompt, DirWithoutMatchesSaysSoAndAsksAgain) {
  TempDir dir;
  dir.write("NOTE", "");
  auto o = runIndexerIn(dir.path(), "", [](pc::ScriptedDevice& d) {
    answer(d, "dir");
    answer(d, "");
  });
  ASSERT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.rows, (std::vector<std::string>{kPrompt + " dir", "", "", "- Non ci sono file .TXT -",
                                              "", kPrompt, ""}));
  EXPECT_EQ(o.beeps, 1);
  // The message about no files settles the result: the empty answer that follows ends the run but
  // does not bring it back to 0.
  EXPECT_EQ(o.status, 1);
}

// A folder that yields a fixed listing, to pin the layout.
class FixedListing : public pc::HostFiles {
 public:
  // Ignores the pattern, so names that are not .TXT reach the layout as well: a short extension,
  // none at all, and a folder with one.
  bool list(std::string_view, std::vector<pc::DirEntry>& out) override {
    out = {{"PROVA.TXT", false},
           {"A.TX", false},
           {"ARCHIVIO", true},
           {"LIBRO.TXT", false},
           {"X.Y", true}};
    return true;
  }
  // A fixed figure lets the whole free-space row be compared.
  int64_t freeBytes() override { return 1234567; }
};

TEST(IndexerPrompt, DirListingLayout) {
  TempDir dir;
  auto o = runIndexerIn(
      dir.path(), "",
      [](pc::ScriptedDevice& d) {
        answer(d, "DIR");
        answer(d, "");
      },
      std::make_unique<FixedListing>());
  ASSERT_FALSE(o.scriptEnded);
  ASSERT_GE(o.rows.size(), 5u);
  // Four entries of 18 take 72 of the 80 columns, so the fifth goes to the next row. Short names
  // and extensions are padded, and a missing extension leaves 4 blanks, which keeps the <DIR>
  // marks in line.
  EXPECT_EQ(o.rows[2], "PROVA   .TXT      A       .TX       ARCHIVIO    <DIR> LIBRO   .TXT");
  EXPECT_EQ(o.rows[3], "X       .Y  <DIR>");
  EXPECT_EQ(o.rows[4], " 1234567 Bytes free");
  EXPECT_GOLDEN(o.screen, "indexer_dir_listing");
}

}  // namespace
