#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

using pc::TextScreen;

TEST(TextScreen, WriteStopsAtTheLastColumnWithoutWrapping) {
  TextScreen s;
  s.setCursor(3, 78);
  s.write("abcd");
  EXPECT_EQ(s.at(3, 78).ch, 'a');
  EXPECT_EQ(s.at(3, 80).ch, 'c');
  EXPECT_EQ(s.at(4, 1).ch, ' ');
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 81);
}

TEST(TextScreen, WritesInTheColourPairInForce) {
  TextScreen s;
  s.setColor(pc::attr::kInverse);
  s.write("x");
  s.setColor(pc::attr::kNormal);
  s.write("y");
  EXPECT_EQ(s.at(1, 1), (pc::Cell{'x', 0x70}));
  EXPECT_EQ(s.at(1, 2), (pc::Cell{'y', 0x07}));
}

TEST(TextScreen, NewLineOnTheLastRowScrollsUp) {
  TextScreen s;
  s.setCursor(1, 1);
  s.write("top");
  s.setCursor(25, 5);
  s.write("bottom");
  s.newLine();
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.rowText(24).substr(4, 6), "bottom");
  EXPECT_EQ(s.rowText(25), std::string(80, ' '));
  EXPECT_EQ(s.rowText(1).substr(0, 3), "   ");
}

TEST(TextScreen, FillToColumn) {
  struct Case {
    int start, target, row, col;
  } cases[] = {
      {1, 15, 1, 15},  // blanks up to the column
      {14, 15, 1, 15},
      {15, 15, 2, 15},  // already there: next line, then c - 1 blanks
      {40, 30, 2, 30},
  };
  for (const auto& c : cases) {
    TextScreen s;
    s.setCursor(1, c.start);
    s.fillToColumn(c.target);
    EXPECT_EQ(s.cursorRow(), c.row) << c.start << "->" << c.target;
    EXPECT_EQ(s.cursorColumn(), c.col) << c.start << "->" << c.target;
  }
}

TEST(TextScreen, FillToAColumnPastTheEdgeEnds) {
  TextScreen s;
  s.setCursor(1, 70);
  s.fillToColumn(95);  // must not loop forever
  EXPECT_EQ(s.cursorColumn(), 81);
}

// A copy is a picture of the screen: what happens to it is nobody's news,
// and a screen assigned a picture keeps telling its own listener.
TEST(TextScreen, ACopyNeverCarriesTheListener) {
  struct Count : pc::ScreenListener {
    int changes = 0;
    void cellChanged(int, int) override { ++changes; }
    void screenCleared() override { ++changes; }
  };
  Count own, other;
  TextScreen listened;
  listened.setListener(&own);

  TextScreen copy = listened;
  copy.write("x");
  copy.clear();
  EXPECT_EQ(own.changes, 0);

  TextScreen assigned;
  assigned.setListener(&other);
  assigned = listened;
  assigned.write("y");
  EXPECT_EQ(own.changes, 0);
  EXPECT_EQ(other.changes, 1);
}

TEST(NumberText, SignOrBlank) {
  EXPECT_EQ(pc::numberText(7), " 7");
  EXPECT_EQ(pc::numberText(-3), "-3");
  EXPECT_EQ(pc::numberText(0), " 0");
  EXPECT_EQ(pc::listNumber(25), " 25 ");
  EXPECT_EQ(pc::listNumber(-25), "-25 ");
}

}  // namespace
