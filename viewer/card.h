// A card as the viewers hold it, and how it is read and measured. loadCard
// reads one index record and only the 80-byte text records that cover the
// card; parseLinks finds the link targets in the lines after the shown ones;
// measureCard lays the card out in the card area (rows 4 to 22, columns 1 to
// 79). Everything here is pure: no screen, no keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace viewer {

constexpr int kMaxLines = 35;
constexpr int kMaxShownLines = 16;
constexpr int kMaxTextWidth = 75;
constexpr int kLinkKindCount = 15;

// One kind of link: the label written in a link line, the key it gives and
// what the key is called (CP437, the arrows as their glyphs, as the help
// card shows them).
struct LinkKind {
  std::string_view label;  // "F1=" .. "F10=", "R=", "A=", "B=", "S=", "D="
  pc::Key key;
  std::string_view keyName;  // "F1" .. "F10", "Return", "\x18", "\x19", "\x1B", "\x1A"
};
// In the order in which a link line is searched.
extern const std::array<LinkKind, kLinkKindCount> kLinkKinds;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Card {
  std::vector<std::string> lines;  // without their line ends, at most kMaxLines
  int shownLines = 0;              // set by measureCard
  int textWidth = 0;
  int titleWidth = 0;
  std::array<int16_t, kLinkKindCount> targets{};  // kept from card to card
};

// The keys the shown card allows.
using KeySet = std::vector<pc::Key>;
inline bool contains(const KeySet& set, pc::Key k) {
  for (pc::Key s : set)
    if (s == k) return true;
  return false;
}

// Why a card could not be loaded; the engine words it (loadErrorText).
enum class LoadError {
  kNone,
  kIndexRead,  // its index record cannot be read
  kMissing,    // the record says no card has the number
  kTextRead,   // its text cannot be read, or the record points nowhere
};

// Loads card n into card.lines. A negative length in a damaged index reads
// as an empty stretch; a stretch of no line gives a card of no line.
LoadError loadCard(pc::File& text, pc::File& index, int n, Card& card);

// Sets the targets of the link kinds found in the lines after the shown ones
// and returns their keys. Needs shownLines (measureCard runs first).
KeySet parseLinks(Card& card);

// The number right after a label: blanks and tabs skipped, an optional sign,
// decimal digits. 0 when no digit follows or the value does not fit 16 bits.
int16_t linkNumber(std::string_view afterLabel);

// The markup codes of a shown line: "/" and the character after it. A
// colour code sets the pair in force; the others show one character. A "/"
// before any other character, or at the end of the line, shows nothing.
struct MarkupCode {
  char code;        // the character after the "/"
  bool setsColour;  // else it shows `value`
  uint8_t value;    // the colour pair, or the code page 437 byte shown
};
// clang-format off
inline constexpr MarkupCode kMarkupCodes[] = {
    {'I', true,  pc::attr::kInverse},
    {'H', true,  pc::attr::kHighlight},
    {'N', true,  pc::attr::kNormal},
    {'A', false, 0x18},  // the arrows: up, down, left (S), right (D)
    {'B', false, 0x19},
    {'S', false, 0x1B},
    {'D', false, 0x1A},
    {'/', false, '/'},
};
// clang-format on
// The code that `c` after a "/" stands for; nullptr when it is none.
constexpr const MarkupCode* markupCode(char c) {
  for (const MarkupCode& m : kMarkupCodes)
    if (m.code == c) return &m;
  return nullptr;
}

// Columns a line takes on screen once its markup codes are read. A "/" as the
// last character shows nothing and counts nothing.
int visibleWidth(std::string_view line);
// The characters those columns show: the line without its colour codes, a
// glyph code as its glyph ("/S" as the left arrow, "//" as "/").
std::string visibleText(std::string_view line);

// Sets shownLines, textWidth and titleWidth and returns the frame to draw. A
// card with no line to show gets the frame of one empty title line.
Rect measureCard(Card& card);

}  // namespace viewer
