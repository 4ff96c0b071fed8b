// The shipped GW-BASIC reference as KEYCARDS shows it: every name of the
// keyword table found by the Alt-F2 search leads to a card that names it,
// and the arrows walk the statements in the table's order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "keycards/keycards.h"
#include "keycards/keywords.h"
#include "tests/viewer/fixture.h"

namespace {

namespace keys = pc::keys;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    std::string text = slurp(NAVO_HYPERTEXT_DIR "/KEYCARDS.TXT");
    std::string index = slurp(NAVO_HYPERTEXT_DIR "/KEYCARDS.IND");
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

  viewer_test::Rig rig;
  keycards::KeywordTable table;
  std::unique_ptr<viewer::Viewer> v;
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
  // The statement cards in the order their names first come in the table.
  std::vector<int> order;
  std::set<int> seen;
  for (int i = 1; i <= table.count; ++i)
    if (seen.insert(table.card(i)).second) order.push_back(table.card(i));

  press(keys::kHome);
  rig.device.type(keys::kAltF2);
  rig.device.typeText(table.name(1));
  rig.device.type(keys::kReturn);
  v->navigationPass();
  ASSERT_EQ(v->shownCard(), order.front());
  for (size_t k = 1; k <= order.size(); ++k) {
    press(keys::kRight);
    EXPECT_EQ(v->shownCard(), order[k % order.size()]) << "after " << order[k - 1];
  }
  for (size_t k = order.size(); k-- > 0;) {
    press(keys::kLeft);
    EXPECT_EQ(v->shownCard(), order[k]);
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

}  // namespace
