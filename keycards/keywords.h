// The keyword table of KEYCARDS: the 195 GW-BASIC statement and function
// names the reference covers, in strictly ascending byte order, each with
// the number of the card that describes it. loadKeywords fills it from the
// built-in list; findKeyword halves over it. Nothing writes it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keycards {

struct KeywordPair {
  std::string_view name;
  int card;
};
// The built-in list, closed by a pair of an empty name and 0.
extern const KeywordPair kKeywordList[];

struct KeywordTable {
  int count = 0;
  std::vector<std::string> names;  // entry i at names[i - 1]
  std::vector<int16_t> cards;

  const std::string& name(int i) const { return names[static_cast<size_t>(i - 1)]; }
  int16_t card(int i) const { return cards[static_cast<size_t>(i - 1)]; }
};

// Fills the table from the built-in list, from its first pair each time.
void loadKeywords(KeywordTable& table);

// The position found by halving, 0 for none. With n = 0 a name matches when
// it equals the key; with n > 0 when its first n characters (all of it if it
// is shorter) equal the key. Among several matches the result is the first
// that the halving meets.
int findKeyword(const KeywordTable& table, std::string_view key, int n);

}  // namespace keycards
