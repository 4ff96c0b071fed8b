// A tiny terminal for the device tests: it runs the bytes a device writes
// (cursor moves absolute and forward, erase, SGR colours, the DEC modes the devices set, UTF-8
// text, CR, LF, BEL) into a grid, and counts anything else it is sent, so a
// test can compare what a user would see with the PC screen. A line feed on
// the last row scrolls, the top row going into the scrollback.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class Vt {
 public:
  struct Cell {
    std::string glyph = " ";
    int fg = -1, bg = -1;  // SGR colour numbers; -1 the terminal's own
  };

  Vt(int rows, int columns) : rows_(rows), columns_(columns), grid_(rows * columns) {}

  void feed(const std::string& bytes);

  const Cell& at(int row, int col) const { return grid_[(row - 1) * columns_ + (col - 1)]; }
  std::string rowText(int row) const;
  // The rows scrolled off the top, oldest first, as rowText gives them.
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return col_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool alternate() const { return alternate_; }
  bool autowrap() const { return autowrap_; }
  bool metaSendsEscape() const { return meta_; }
  int bells() const { return bells_; }
  // Control bytes and sequences this terminal does not know.
  int strays() const { return strays_; }

 private:
  void put(const std::string& glyph);
  void sequence(const std::string& params, char final);

  int rows_, columns_;
  std::vector<Cell> grid_;
  std::vector<std::string> scrollback_;
  int row_ = 1, col_ = 1;
  int fg_ = -1, bg_ = -1;
  bool cursorVisible_ = true, alternate_ = false, autowrap_ = true, meta_ = false;
  int bells_ = 0, strays_ = 0;
  std::string pending_;  // an escape sequence or UTF-8 character cut by a read
};

}  // namespace testing_support
