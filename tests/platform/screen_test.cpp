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

// Cells are written in groups: a write or a fill of any length from any
// column sets exactly its own cells, the rest of the row and the rows
// around it as they were.
TEST(TextScreen, WritesAndFillsSetExactlyTheirCells) {
  const pc::Cell mark{'#', 0x1E};
  std::string text;
  for (int i = 0; i < TextScreen::kMaxColumns; ++i) text += static_cast<char>('A' + i % 26);
  for (bool fill : {false, true}) {
    for (int start = 1; start <= TextScreen::kMaxColumns; ++start) {
      for (int length = 0; start + length <= TextScreen::kMaxColumns + 1; ++length) {
        TextScreen s;
        for (int row = 4; row <= 6; ++row)
          for (int col = 1; col <= TextScreen::kMaxColumns; ++col) s.set(row, col, mark);
        s.setColor(0x4F);
        s.setCursor(5, start);
        if (fill) {
          if (length > 0) s.fillToColumn(start + length);
        } else {
          s.write(std::string_view(text).substr(0, static_cast<size_t>(length)));
        }
        for (int row = 4; row <= 6; ++row) {
          for (int col = 1; col <= TextScreen::kMaxColumns; ++col) {
            const bool mine = row == 5 && col >= start && col < start + length;
            const pc::Cell want =
                !mine
                    ? mark
                    : pc::Cell{fill ? uint8_t{' '} : static_cast<uint8_t>(text[col - start]), 0x4F};
            ASSERT_EQ(s.at(row, col), want)
                << (fill ? "fill" : "write") << " of " << length << " from column " << start
                << ", cell " << row << "," << col;
          }
        }
        ASSERT_EQ(s.cursorColumn(), start + length);
      }
    }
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
