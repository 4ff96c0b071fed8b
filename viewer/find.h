// Searching the whole text of a hypertext, as navo --find WORDS [NAME] does
// and card2html's search box: a card is found when every word searched
// begins a word of its shown text (its title and the other lines it shows),
// both folded for Italian: small letters, accents taken off ("perch\x82" is
// "perche"), and every character that is no letter or digit a break between
// words ("l'istruzione" is "l" and "istruzione").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace viewer {

// The folded form of a code page 437 byte: its letters or digit, small and
// without accents ("e" for "\x82", "ss" for "\xE1"), or a blank for a byte
// that breaks words.
std::string_view foldedByte(uint8_t b);

// A word of a text: its bytes [from, to) and its folded form.
struct SearchWord {
  size_t from = 0, to = 0;
  std::string folded;
};
std::vector<SearchWord> searchWords(std::string_view cp437);

struct SearchCard {
  int number = 0;
  std::vector<std::string> lines;  // its shown text, title first (CP437)
};

struct SearchHit {
  int card = 0;
  int line = 0;  // the shown line after the title that holds most of the words; 0: none does
};

// The cards that hold every word of `words`, best first: more of the words
// in the title, more of them matched as whole words, more of them in one
// line, more places matched, then the lower number. Empty when `words`
// holds no word.
std::vector<SearchHit> searchCards(const std::vector<SearchCard>& cards, std::string_view words);

// navo --find WORDS [NAME]: one line per card found, best first: its
// number, its title and the line with the words, the words in highlight
// colours. 1 with a message when no card holds them or the files cannot be
// read, 2 when WORDS holds no word.
int runNavoFind(pc::Machine& console, const std::vector<std::string>& words);

}  // namespace viewer
