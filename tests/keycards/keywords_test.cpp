// The keyword table and the three tries of the search, checked against the
// table itself.
#include "keycards/keywords.h"

#include <gtest/gtest.h>

#include <set>

#include "keycards/search.h"

namespace {

keycards::KeywordTable loaded() {
  keycards::KeywordTable t;
  keycards::loadKeywords(t);
  return t;
}

// The search halves the table, so it depends on the order checked here. Positions run from 1 to
// count, which leaves 0 free to mean "not found".
TEST(KeywordTable, Invariants) {
  keycards::KeywordTable t = loaded();
  ASSERT_EQ(t.count, 195);
  ASSERT_EQ(t.names.size(), 195u);
  const std::set<int> unused = {68, 88, 104, 151, 162, 167, 174, 197, 215, 221, 225, 231};
  std::set<int> used;
  for (int i = 1; i <= t.count; ++i) {
    const std::string& name = t.name(i);
    SCOPED_TRACE(name);
    EXPECT_GE(name.size(), 2u);
    EXPECT_LE(name.size(), 16u);
    // The search field refuses digits, yet the table holds "FRE(0)", so '0' is let through here.
    for (char c : name) EXPECT_TRUE(keycards::isSearchCharacter(c) || c == '0') << c;
    EXPECT_GE(t.card(i), 50);
    EXPECT_LE(t.card(i), 238);
    EXPECT_EQ(unused.count(t.card(i)), 0u);
    used.insert(t.card(i));
    // Strictly ascending bytes: no duplicates, and a beginning comes first.
    if (i > 1) {
      EXPECT_LT(t.name(i - 1), name);
    }
  }
  // Every card from 50 to 238 but the unused ones has a name.
  EXPECT_EQ(used.size() + unused.size(), 238u - 50u + 1u);
  // First, middle and last pair: a pair lost or added in between shifts the later positions.
  EXPECT_EQ(t.name(1), "ABS()");
  EXPECT_EQ(t.card(1), 50);
  EXPECT_EQ(t.name(98), "LSET");
  EXPECT_EQ(t.card(98), 142);
  EXPECT_EQ(t.name(195), "WRITE#");
  EXPECT_EQ(t.card(195), 238);
}

// A second load must replace the pairs; appending them would give 390 names and break the
// ascending order.
TEST(KeywordTable, LoadingAgainStartsFromTheFirstPair) {
  keycards::KeywordTable t = loaded();
  keycards::loadKeywords(t);
  EXPECT_EQ(t.count, 195);
  EXPECT_EQ(t.names.size(), 195u);
}

// With 0 as last argument only the whole name matches, so a name that begins another, as PRINT
// does PRINT USING, still gives its own position.
TEST(KeywordTable, EveryNameIsFoundExactlyAtItsPlace) {
  keycards::KeywordTable t = loaded();
  for (int i = 1; i <= t.count; ++i) EXPECT_EQ(keycards::findKeyword(t, t.name(i), 0), i);
}

// The tries go from strict to loose: the text as typed, then with "()" added, then as the
// beginning of a name. "ABS" succeeds on the second; "MID" fails both as MID and MID() and reaches
// MID$() on the third.
TEST(KeywordSearch, ThreeTries) {
  struct Case {
    std::string typed;
    std::string name;  // empty: nothing found
    int card;
  };
  // Blanks count: "PRINT " is no longer PRINT and falls through to PRINT USING, while " PRINT"
  // begins no name. Text longer than a name, such as "PRINTX", does not match it either.
  const std::vector<Case> cases = {
      {"PRINT", "PRINT", 178},
      {"ABS", "ABS()", 50},
      {"INPUT$", "INPUT$()", 115},
      {"FRE", "FRE()", 103},
      {"P", "PEEK()", 168},
      {"PRI", "PRINT USING", 179},
      {"DEF", "DEFSTR", 80},
      {"A", "ATN()", 52},
      {"E", "ERR", 96},
      {"S", "SPACE$()", 205},
      {"W", "WIDTH", 234},
      {"MID", "MID$()", 144},
      {"ON", "ON COM() GOSUB", 154},
      {"PRINT ", "PRINT USING", 179},
      {"KEY ", "KEY ON", 121},
      {"LINE ", "LINE INPUT", 129},
      {"FRE(", "FRE()", 103},
      {"FOR", "FOR", 102},
      {"TO", "TO", 102},
      {"THEN", "THEN", 110},
      {"X", "", 0},
      {"Z", "", 0},
      {"(", "", 0},
      {" ", "", 0},
      {" PRINT", "", 0},
      {"PRINTX", "", 0},
  };
  keycards::KeywordTable t = loaded();
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    int position = keycards::lookupKeyword(t, c.typed);
    if (c.name.empty()) {
      EXPECT_EQ(position, 0);
      continue;
    }
    // Stops the test before position 0, which holds no pair, is used to read the table.
    ASSERT_NE(position, 0);
    EXPECT_EQ(t.name(position), c.name);
    EXPECT_EQ(t.card(position), c.card);
  }
}

TEST(KeywordSearch, PrefixHalvingIsNotAlphabeticalFirst) {
  // The halving meets PEEK() before PAINT, the first P in alphabetical order.
  keycards::KeywordTable t = loaded();
  EXPECT_EQ(t.name(keycards::findKeyword(t, "P", 1)), "PEEK()");
  EXPECT_EQ(t.name(121), "PAINT");
  // No name is shorter than two characters, so an empty text has no exact match.
  EXPECT_EQ(keycards::findKeyword(t, "", 0), 0);
}

}  // namespace
