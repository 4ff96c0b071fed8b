// What a click on the text screen stands for: the key named by the word
// under it, read from the screen as shown, only within the areas offered.
#include "platform/clicks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::Key;
namespace keys = pc::keys;

TEST(KeyNamedAt, TheWordUnderTheClick) {
  const struct {
    const char* row;
    int column;
    Key want;
  } cases[] = {
      {"F1   Che cos'e'", 1, keys::f(1)},
      {"F1   Che cos'e'", 2, keys::f(1)},
      {"F1   Che cos'e'", 3, Key{}},  // the blank after it
      {"F9 Glossario  F10  Da dove", 16, keys::f(10)},
      {"F9 Glossario  F10  Da dove", 2, keys::f(9)},
      {"[F1] va", 3, keys::f(1)},
      {"[F1] va", 1, Key{}},  // the bracket is no part of the name
      {"F1..F10, Home=scheda base", 1, keys::f(1)},
      {"F1..F10, Home=scheda base", 6, keys::f(10)},
      {"F1..F10, Home=scheda base", 3, Key{}},
      {"F1..F10, Home=scheda base", 13, keys::kHome},
      {"F1..F10, Home=scheda base", 16, Key{}},  // "scheda"
      {"Alt-F10=esce, Alt-F1=aiuto", 1, keys::kAltF10},
      {"Alt-F10=esce, Alt-F1=aiuto", 6, keys::kAltF10},
      {"Alt-F10=esce, Alt-F1=aiuto", 15, keys::kAltF1},
      {"Alt-F2=cerca", 5, keys::kAltF2},
      {"Alt-F5", 5, pc::extendedKey(pc::functionKey(5), false, false, true)},
      {"Ret=menu", 2, keys::kReturn},
      {"premi Return): ", 8, keys::kReturn},
      {"Esc e Tab", 1, keys::kEsc},
      {"Esc e Tab", 8, keys::kTab},
      {"Ctrl-G l'aiuto", 3, keys::kAltF1},
      {"Ctrl-X esce", 6, keys::kAltF10},
      {"Ctrl-A", 6, Key{}},
      // A range: the name clicked on. A modifier of no name of its own is none.
      {"F1-F10", 2, keys::f(1)},
      {"F1-F10", 5, keys::f(10)},
      {"F1-F10", 3, Key{}},
      {"Shift-F1", 7, Key{}},
      {"A - H", 1, Key{}},
      {"KEY-CARDS", 2, Key{}},
      // Words that only look like names.
      {"F11 F12 F0 F100", 2, Key{}},
      {"F11 F12 F0 F100", 6, Key{}},
      {"F11 F12 F0 F100", 10, Key{}},
      {"F11 F12 F0 F100", 13, Key{}},
      {"home HOME Homes", 2, Key{}},
      {"home HOME Homes", 7, Key{}},
      {"home HOME Homes", 12, Key{}},
      {"Fn, ", 1, Key{}},
      // The arrows as the screen shows them.
      {"\x18\x19\x1B\x1A", 1, keys::kUp},
      {"\x18\x19\x1B\x1A", 2, keys::kDown},
      {"\x18\x19\x1B\x1A", 3, keys::kLeft},
      {"\x18\x19\x1B\x1A", 4, keys::kRight},
      {"\x1A"
       "F2",
       1, keys::kRight},
      {"\x1A"
       "F2",
       2, keys::f(2)},
      // Off the row.
      {"F1", 0, Key{}},
      {"F1", 3, Key{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::keyName(pc::keyNamedAt(c.row, c.column)), pc::keyName(c.want))
        << "\"" << c.row << "\" at column " << c.column;
}

TEST(ClickedKey, OnlyWithinTheAreasOffered) {
  pc::TextScreen s;
  s.setCursor(2, 3);
  s.write("F2 in the title");
  s.setCursor(10, 20);
  s.write("F3 in the card");
  s.setCursor(24, 3);
  s.write("Home=base");
  pc::ClickAreas areas;
  EXPECT_TRUE(areas.add({4, 10, 22, 70}));
  EXPECT_TRUE(areas.add({24, 3, 24, 78}));

  const struct {
    int row, column;
    Key want;
  } cases[] = {
      {10, 20, keys::f(3)}, {10, 21, keys::f(3)},
      {24, 3, keys::kHome}, {2, 3, Key{}},  // a name outside every area
      {10, 23, Key{}},                      // a word that names none
      {0, 1, Key{}},        {26, 1, Key{}},
      {10, 0, Key{}},       {10, 81, Key{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::keyName(pc::clickedKey(s, areas, c.row, c.column)), pc::keyName(c.want))
        << "row " << c.row << ", column " << c.column;
  EXPECT_EQ(pc::keyName(pc::clickedKey(s, pc::ClickAreas{}, 10, 20)), "none")
      << "no area offered, no click taken";

  // The area's edges belong to it.
  pc::ClickAreas edge;
  edge.add({10, 21, 10, 21});
  EXPECT_EQ(pc::clickedKey(s, edge, 10, 20), Key{});
  EXPECT_EQ(pc::clickedKey(s, edge, 10, 21), keys::f(3));
  EXPECT_EQ(pc::clickedKey(s, edge, 9, 21), Key{});
}

TEST(ClickAreas, HoldAtMostKMax) {
  pc::ClickAreas areas;
  for (int i = 0; i < pc::ClickAreas::kMax; ++i) EXPECT_TRUE(areas.add({i + 1, 1, i + 1, 80}));
  EXPECT_FALSE(areas.add({20, 1, 20, 80}));
  EXPECT_EQ(areas.count, pc::ClickAreas::kMax);
  EXPECT_TRUE(areas.contains(pc::ClickAreas::kMax, 40));
  EXPECT_FALSE(areas.contains(20, 40));
}

}  // namespace
