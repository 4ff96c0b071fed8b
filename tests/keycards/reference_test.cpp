// The shipped GW-BASIC reference as KEYCARDS shows it: every name of the
// keyword table found by the Alt-F2 search leads to a card that names it,
// the arrows walk the statements in the table's order, and the menus reach
// every statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "keycards/keycards.h"
#include "keycards/keywords.h"
#include "tests/support/tempdir.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::fileBytes;

namespace keys = pc::keys;

// A card line as shown, without its markup codes and outer blanks.
std::string plain(const std::string& line) {
  std::string t;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] != '/')
      t += line[i];
    else if (++i < line.size() && line[i] == '/')
      t += '/';
  const size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
  return first == std::string::npos ? "" : t.substr(first, last - first + 1);
}

// Whether a card's title begins with a name: "IF ... THEN ... ELSE" with IF,
// "FRE(), FRE(0)" with FRE(), but "INPUT#" not with INPUT.
bool titleBeginsWith(const std::string& title, const std::string& name) {
  return title.compare(0, name.size(), name) == 0 &&
         (title.size() == name.size() || title[name.size()] == ' ' || title[name.size()] == ',');
}

// The card area's rows as text, markup already read by the viewer.
std::string cardArea(const pc::TextScreen& s) {
  std::string t;
  for (int r = 4; r <= 22; ++r) t += s.rowText(r) + "\n";
  return t;
}

class Reference : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text = fileBytes(NAVO_HYPERTEXT_DIR "/KEYCARDS.TXT");
    std::string index = fileBytes(NAVO_HYPERTEXT_DIR "/KEYCARDS.IND");
    if (text.empty() || index.empty()) GTEST_SKIP() << "no built reference in " NAVO_HYPERTEXT_DIR;
    rig.files->files["KEYCARDS.TXT"] = text;
    rig.files->files["KEYCARDS.IND"] = index;
    keycards::loadKeywords(table);
    v = std::make_unique<viewer::Viewer>(*rig.pc, keycards::keycardsConfig());
    ASSERT_TRUE(v->start(""));
  }
  void press(pc::Key k) {
    rig.device.type(k);
    v->navigationPass();
  }
  void search(const std::string& name) {
    press(keys::kHome);
    rig.device.type(keys::kAltF2);
    rig.device.typeText(name);
    rig.device.type(keys::kReturn);
    v->navigationPass();
  }
  // The cards that → leads through from the card shown, that card first,
  // until it comes back to it; the title and function keys of each are
  // kept in `titles` and `listed`.
  std::vector<int> walkRight() {
    std::vector<int> walk;
    while (std::find(walk.begin(), walk.end(), v->shownCard()) == walk.end()) {
      walk.push_back(v->shownCard());
      titles[v->shownCard()] = v->card().lines.empty() ? "" : plain(v->card().lines[0]);
      for (int f = 0; f < 10; ++f)
        if (viewer::contains(v->cardKeys(), keys::f(f + 1)))
          listed[v->shownCard()].push_back(v->card().targets[static_cast<size_t>(f)]);
      press(keys::kRight);
    }
    EXPECT_EQ(v->shownCard(), walk.front()) << "the walk comes back to where it began";
    return walk;
  }
  // The statement cards on the arrows' walk, from the table's first name.
  std::vector<int> statementWalk() {
    search(table.name(1));
    return walkRight();
  }

  viewer_test::Rig rig;
  keycards::KeywordTable table;
  std::unique_ptr<viewer::Viewer> v;
  std::map<int, std::string> titles;
  std::map<int, std::vector<int>> listed;
};

TEST_F(Reference, EveryNameIsFoundAndItsCardNamesIt) {
  int digits = 0;  // refused by the field with a beep: "FRE(0)" is searched as "FRE()"
  for (int i = 1; i <= table.count; ++i) {
    const std::string& name = table.name(i);
    SCOPED_TRACE(name);
    for (char c : name) digits += c >= '0' && c <= '9';
    press(keys::kHome);
    rig.device.type(keys::kAltF2);
    rig.device.typeText(name);
    rig.device.type(keys::kReturn);
    v->navigationPass();
    EXPECT_TRUE(v->errorText().empty()) << v->errorText();
    EXPECT_EQ(v->shownCard(), table.card(i));
    // "FRE(0)" is told on the card of FRE(), "ON COM() GOSUB" as ON COM(n) GOSUB.
    std::string stem = name.substr(0, name.find('('));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    EXPECT_NE(cardArea(rig.screen()).find(stem), std::string::npos) << cardArea(rig.screen());
  }
  EXPECT_EQ(rig.device.beeps(), digits);
}

TEST_F(Reference, TheArrowsWalkTheStatementsInTheTablesOrder) {
  const std::vector<int> walk = statementWalk();
  // The statement cards in the table's order, each placed by the first of
  // its names that begins its title, else by its first name: ELSE and THEN
  // are filed under E and T, but the IF card belongs under I.
  std::map<int, int> place, byTitle;  // card -> position in the table
  for (int i = table.count; i >= 1; --i) {
    place[table.card(i)] = i;
    if (titleBeginsWith(titles[table.card(i)], table.name(i))) byTitle[table.card(i)] = i;
  }
  for (const auto& [card, at] : byTitle) place[card] = at;
  std::vector<int> order;
  for (const auto& [card, at] : place) order.push_back(card);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return place[a] < place[b]; });

  // Cards that the table does not name may lie between the table's: the
  // statements that the search does not find.
  std::vector<int> named;
  for (int card : walk)
    if (place.count(card)) named.push_back(card);
  const auto [w, o] = std::mismatch(named.begin(), named.end(), order.begin(), order.end());
  EXPECT_TRUE(w == named.end() && o == order.end())
      << "the walk has card " << (w == named.end() ? 0 : *w) << " where the table's order has "
      << (o == order.end() ? 0 : *o);
  for (size_t k = walk.size(); k-- > 0;) {
    press(keys::kLeft);
    EXPECT_EQ(v->shownCard(), walk[k]) << "back from " << walk[(k + 1) % walk.size()];
  }
  EXPECT_EQ(rig.device.beeps(), 0);
}

TEST_F(Reference, ReturnLeadsFromAStatementToAMenuThatListsIt) {
  for (int i = 1; i <= table.count; ++i) {
    const int card = table.card(i);
    SCOPED_TRACE(table.name(i));
    press(keys::kHome);
    rig.device.type(keys::kAltF2);
    rig.device.typeText(table.name(i));
    rig.device.type(keys::kReturn);
    v->navigationPass();
    ASSERT_EQ(v->shownCard(), card);
    press(keys::kReturn);
    EXPECT_LT(v->shownCard(), 50) << "a menu card";
    // The menu has a function key leading back to the statement.
    bool listed = false;
    for (int f = 0; f < 10; ++f)
      listed |= viewer::contains(v->cardKeys(), keys::f(f + 1)) &&
                v->card().targets[static_cast<size_t>(f)] == card;
    EXPECT_TRUE(listed) << "menu " << v->shownCard();
  }
}

// GW-BASIC statements that the keyword table does not name have cards all
// the same: on the arrows' walk between the statements they sort between,
// and Return leads from each to a menu that lists it.
TEST_F(Reference, StatementsTheSearchDoesNotFindHaveCardsOnTheWalk) {
  struct Case {
    const char* name;  // a word of the card's title
    const char* after;
    const char* before;  // names of the table
  };
  const Case cases[] = {
      {"CALLS", "CALL", "CDBL()"},      {"EXTERR()", "EXP()", "FIELD#"},
      {"PALETTE", "PAINT", "PEEK()"},   {"PALETTE USING", "PAINT", "PEEK()"},
      {"PCOPY", "PAINT", "PEEK()"},     {"PEN", "PEEK()", "PLAY"},
      {"ON PEN", "PEEK()", "PLAY"},     {"STICK()", "SQR()", "STOP"},
      {"STRIG", "STR$()", "STRING$()"}, {"ON STRIG", "STR$()", "STRING$()"},
  };
  const std::vector<int> walk = statementWalk();
  auto position = [&](int card) {
    return std::find(walk.begin(), walk.end(), card) - walk.begin();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    int card = 0;
    for (int k : walk) {
      const std::string t = ", " + titles[k] + ",";
      if (t.find(", " + name + ",") != std::string::npos ||
          t.find(", " + name + " ") != std::string::npos)
        card = k;
    }
    ASSERT_NE(card, 0) << "no card on the walk has it in its title";
    search(c.after);
    EXPECT_LE(position(v->shownCard()), position(card));
    search(c.before);
    EXPECT_LT(position(card), position(v->shownCard()));

    search(table.name(1));
    while (v->shownCard() != card) press(keys::kRight);
    press(keys::kReturn);
    EXPECT_LT(v->shownCard(), 50) << "a menu card";
    std::vector<int> onMenu;
    for (int f = 0; f < 10; ++f)
      if (viewer::contains(v->cardKeys(), keys::f(f + 1)))
        onMenu.push_back(v->card().targets[static_cast<size_t>(f)]);
    EXPECT_NE(std::find(onMenu.begin(), onMenu.end(), card), onMenu.end())
        << "menu " << v->shownCard();
  }
}

// Every statement on the walk is listed by a topic menu: by the menus that
// card 1 offers by subject (F4 to F9), or those that → leads to from them.
TEST_F(Reference, EveryStatementIsInATopicMenu) {
  const std::vector<int> walk = statementWalk();
  std::set<int> topics;
  for (int f = 4; f <= 9; ++f) {
    press(keys::kHome);
    press(keys::f(f));
    for (int menu : walkRight()) topics.insert(menu);
  }
  std::set<int> inTopics;
  for (int menu : topics)
    for (int card : listed[menu]) inTopics.insert(card);
  for (int card : walk)
    EXPECT_TRUE(inTopics.count(card)) << titles[card] << " (card " << card << ") in no topic menu";
}

}  // namespace
