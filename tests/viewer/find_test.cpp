// The whole-text search: the Italian folding, which cards hold the words and
// in what order, and navo --find's lines on the scripted device.
#include "viewer/find.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "tests/support/golden.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::rowUtf8;
using viewer_test::CardSpec;
using viewer_test::Rig;

std::vector<std::string> folded(std::string_view cp437) {
  std::vector<std::string> out;
  for (const viewer::SearchWord& w : viewer::searchWords(cp437)) out.push_back(w.folded);
  return out;
}

TEST(SearchWords, FoldedForItalian) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"perch\x82", {"perche"}},
      {"PERCH\x90", {"perche"}},
      {"Citt\x85 pi\x97 cos\x8D pu\x95", {"citta", "piu", "cosi", "puo"}},
      {"l'istruzione", {"l", "istruzione"}},
      {"perche'", {"perche"}},  // the accent typed as an apostrophe
      {"\x80\x87 \xA4\xA5 \x91\x92 Stra\xE1"
       "e",
       {"cc", "nn", "aeae", "strasse"}},
      {"F10=12, a-b_c", {"f10", "12", "a", "b", "c"}},
      {"\xC9\xCD\xBB \x18\x19 \x9C 3\xF8", {"3"}},  // frames, arrows, signs break words
      {"", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(folded(text), words) << text;
}

TEST(SearchWords, KnowWhereTheyStand) {
  const auto words = viewer::searchWords("  Citt\x85, ok");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].from, 2u);
  EXPECT_EQ(words[0].to, 7u);
  EXPECT_EQ(words[1].from, 9u);
  EXPECT_EQ(words[1].to, 11u);
}

const std::vector<viewer::SearchCard> kCards = {
    {1, {"Indice", "Benvenuti nella guida"}},
    {2, {"Perch\x82 no", "la risposta breve"}},
    {3, {"Altro", "un primo rigo", "perch\x82 s\x8D, e PERCHE' poi"}},
    {4, {"Citt\x85", "la citt\x85 di Perugia", "perche"}},
    {5, {"Percorsi", "vedi anche le risposte"}},
};

TEST(SearchCards, WhichCardsAndInWhatOrder) {
  struct Case {
    const char* words;
    std::vector<std::pair<int, int>> hits;  // card, line beside the title
  };
  const std::vector<Case> cases = {
      // In the title first; then more places (3 says it twice).
      {"perche", {{2, 0}, {3, 2}, {4, 2}}},
      {"PERCH\x90", {{2, 0}, {3, 2}, {4, 2}}},
      {"perche risposta", {{2, 1}}},  // every word, or the card is not found
      {"citta perugia", {{4, 1}}},
      {"CITTA'", {{4, 1}}},
      // Beginnings of words: the titles first, then whole words before parts.
      {"per", {{2, 0}, {5, 0}, {3, 2}, {4, 1}}},
      {"risposta", {{2, 1}}},
      {"rispost", {{2, 1}, {5, 1}}},
      {"guida indice", {{1, 1}}},
      {"primo perche", {{3, 1}}},  // a line each: the first with most of them
      {"zzz", {}},
      {"", {}},
      {"'?!", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const viewer::SearchHit& h : viewer::searchCards(kCards, c.words))
      got.emplace_back(h.card, h.line);
    EXPECT_EQ(got, c.hits) << c.words;
  }
}

// navo --find on the rig's card files; the console's screen is the rig's.
int find(Rig& rig, const std::vector<std::string>& words) {
  return viewer::runNavoFind(*rig.pc, words);
}

TEST(NavoFind, OneLinePerCardBestFirstTheWordsHighlighted) {
  Rig rig;
  rig.addCards("NAVO", {{1, {"/HIndice/N", "la base", ":F1=2"}},
                        {2, {"Altro", "  un /Iperch\x82/N e un PERCHE'", ":R=1"}},
                        {3, {"Perch\x82 s\x8D"}}});
  EXPECT_EQ(find(rig, {"perche"}), 0);
  const pc::TextScreen& s = rig.screen();
  EXPECT_EQ(rowUtf8(s, 1), "   3  Perché sì");
  EXPECT_EQ(rowUtf8(s, 2), "   2  Altro: un perché e un PERCHE'");
  EXPECT_EQ(rowUtf8(s, 3), "");
  std::string lit;
  for (int col = 1; col <= 40; ++col) lit += s.at(2, col).attr == pc::attr::kHighlight ? 'h' : '.';
  EXPECT_EQ(lit, "................hhhhhh......hhhhhh......");
  EXPECT_EQ(s.at(1, 7).attr, pc::attr::kHighlight);
  EXPECT_EQ(s.at(1, 13).attr, pc::attr::kNormal);
  EXPECT_EQ(rig.device.beeps(), 0);
}

TEST(NavoFind, OnlyTheShownTextIsSearched) {
  std::vector<std::string> long_ = {"Lunga"};
  for (int i = 2; i <= 16; ++i) long_.push_back("riga");
  long_.push_back("nascosta");  // the 17th line to show is not shown
  Rig rig;
  rig.addCards("NAVO", {{1, {"Uno", ":F1=2 nascosta"}},  // a link line
                        {2, long_},
                        {3, {"Tre", "co/Hdi/Nce //nascosta"}},  // codes read as drawn
                        {4, {":F1=1 nascosta"}}});              // nothing to show
  EXPECT_EQ(find(rig, {"nascosta"}), 0);
  EXPECT_EQ(rowUtf8(rig.screen(), 1), "   3  Tre: codice /nascosta");
  EXPECT_EQ(rowUtf8(rig.screen(), 2), "");
  Rig again;
  again.addCards("NAVO", {{3, {"Tre", "co/Hdi/Nce"}}});
  EXPECT_EQ(find(again, {"codice"}), 0);
}

TEST(NavoFind, LongTitlesAndLinesAreCutAroundTheWords) {
  const std::string title = "Un titolo molto lungo che da solo riempirebbe quasi tutta la riga";
  const std::string line = std::string(50, 'x') + " qui la parola cercata " + std::string(40, 'y');
  Rig rig;
  rig.addCards("NAVO", {{7, {title, line}}});
  EXPECT_EQ(find(rig, {"parola"}), 0);
  const std::string row = rig.screen().rowText(1);
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 6), "   7  ");
  EXPECT_EQ(row.substr(6, 30), title.substr(0, 27) + "...");
  EXPECT_NE(row.find(": ... qui la parola cercata"), std::string::npos) << row;
  EXPECT_EQ(row.substr(77), "...");
}

TEST(NavoFind, MessagesAndStatus) {
  struct Case {
    std::vector<std::string> words;
    bool withFiles;
    std::string message;
    int status;
  };
  const std::vector<Case> cases = {
      {{"zzz"}, true, "Nessuna scheda contiene \"zzz\"", 1},
      {{"?!"}, true, "Nessuna parola da cercare in \"?!\"", 2},
      {{"uno"}, false, "Non trovo il file dati NAVO.TXT", 1},
      {{"uno", "Storia"}, false, "Non trovo il file dati Storia.TXT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Rig rig;
    if (c.withFiles) rig.addCards("NAVO", {{1, {"Uno"}}});
    EXPECT_EQ(find(rig, c.words), c.status);
    EXPECT_EQ(rowUtf8(rig.screen(), 1), c.message);
  }
}

TEST(NavoFind, TheNameAfterTheWordsIsTheBaseAndUnreadableCardsArePassedOver) {
  Rig rig;
  auto files = viewer_test::buildCardFiles({{1, {"Uno cercato"}}, {2, {"Due cercato"}}});
  // Card 2's record sends the viewer past the end of the index: unreadable.
  files.index += viewer_test::indexRecord(5, 10);
  files.index.replace(6, 6, viewer_test::indexRecord(-5, 3));
  rig.files->files["Storia.TXT"] = files.text;
  rig.files->files["Storia.IND"] = files.index;
  EXPECT_EQ(find(rig, {"cercato", "Storia"}), 0);
  EXPECT_EQ(rowUtf8(rig.screen(), 1), "   1  Uno cercato");
  EXPECT_EQ(rowUtf8(rig.screen(), 3), "");
}

}  // namespace
