// The PC text screen as pure data: 25 rows of cells, each a code page 437
// byte and an attribute (background * 16 + foreground), a cursor and the
// colour pair in force. Rows and columns count from 1, as the programs do.
// Devices read it to show it; tests read it cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

namespace attr {
constexpr uint8_t kNormal = 0x07;     // light grey on black
constexpr uint8_t kInverse = 0x70;    // black on light grey
constexpr uint8_t kHighlight = 0x0F;  // bright white on black
constexpr uint8_t make(int fg, int bg) {
  return static_cast<uint8_t>((bg & 15) * 16 + (fg & 15));
}
}  // namespace attr

// Told about every change, so a graphics screen can repaint the cell's pixels.
class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  virtual void cellChanged(int row, int col) = 0;
  virtual void screenCleared() = 0;
  // Rows 2..25 moved up one row and row 25 is blank.
  virtual void screenScrolled() { screenCleared(); }
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;

  TextScreen() { clear(); }

  int rows() const { return kRows; }
  int columns() const { return columns_; }
  // 80, or 40 on the graphics modes with a 40-column grid. Clears the screen.
  void setColumns(int n);

  // Blanks every cell in the colour pair in force; cursor to 1,1.
  void clear();
  void setCursor(int row, int col);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return col_; }
  void setColor(uint8_t a) { attr_ = a; }
  uint8_t color() const { return attr_; }
  void setCursorVisible(bool v) {
    if (v != cursorVisible_) ++generation_;
    cursorVisible_ = v;
  }
  bool cursorVisible() const { return cursorVisible_; }

  // Writes at the cursor without wrapping: what falls past the last column is
  // dropped, and the cursor stops one past it.
  void write(std::string_view cp437);
  void put(uint8_t ch);
  // Cursor to column 1 of the next row; on the last row the screen scrolls up.
  void newLine();
  // Blanks up to column c; from column c or beyond, a new line and c - 1 blanks.
  void fillToColumn(int c);
  // What the two above do first, for a device that must see a row before
  // it scrolls away: newLine() scrolls on the last row, and fillToColumn(c)
  // takes a new line from column c on.
  bool newLineScrolls() const { return row_ == kRows; }
  bool fillTakesNewLine(int c) const { return col_ >= c; }

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  // No cell of the row past this column shows anything but a blank on
  // black: a reader that cuts a row after its last mark looks no further.
  int usedColumns(int row) const { return used_[static_cast<size_t>(slot(row))]; }
  // The row's cells, columns 1 to kMaxColumns one after the other.
  const Cell* rowCells(int row) const { return &cells_[index(row, 1)]; }
  // Sets a cell directly, without moving the cursor (devices and tests).
  void set(int row, int col, Cell c);
  // The row's characters as bytes, columns 1 to columns().
  std::string rowText(int row) const;

  void setListener(ScreenListener* l) { listener_.p = l; }

  // Bumped on every change; lets a device skip work when nothing changed.
  uint64_t generation() const { return generation_; }

 private:
  // Rows are kept in a ring, so that a scroll moves no cell: screen row 1
  // is stored at slot top_.
  int slot(int row) const {
    int s = row - 1 + top_;
    return s >= kRows ? s - kRows : s;
  }
  int index(int row, int col) const { return slot(row) * kMaxColumns + (col - 1); }
  // The row's slot is blanked in the pair in force.
  void blankSlot(int s);
  // n cells written at the cursor: it moves past them, the row is used so far.
  void advance(size_t n);
  // Up to n blanks at the cursor, as write() would put them.
  void writeBlanks(int n);
  void touch(int row, int col);

  // The screen's own listener: a copy (a device's last frame, say) starts
  // with none, and a screen assigned to keeps its own.
  struct OwnListener {
    ScreenListener* p = nullptr;
    OwnListener() = default;
    OwnListener(const OwnListener&) {}
    OwnListener& operator=(const OwnListener&) { return *this; }
    ScreenListener* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
  };

  std::array<Cell, kRows * kMaxColumns> cells_{};
  std::array<uint8_t, kRows> used_{};  // usedColumns() of each slot
  int top_ = 0;
  int columns_ = kMaxColumns;
  int row_ = 1, col_ = 1;
  uint8_t attr_ = attr::kNormal;
  bool cursorVisible_ = false;
  OwnListener listener_;
  uint64_t generation_ = 0;
};

// " 7" for 7, "-3" for -3: a number as the programs join it into a message.
std::string numberText(long n);
// " 25 ": a number as the programs print it in lists and reports.
std::string listNumber(long n);
// numberText's characters into buf, without an allocation; gives their count.
size_t numberChars(long n, char (&buf)[24]);

}  // namespace pc
