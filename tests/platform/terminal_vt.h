// A tiny terminal for the device tests: it runs the bytes a device writes
// (cursor moves absolute and forward, erase, SGR colours, the DEC modes the devices set, UTF-8
// text, CR, LF, BEL) into a grid, and counts anything else it is sent, so a
// test can compare what a user would see with the PC screen. Built without
// an alternate screen it ignores mode 1049, as xterm with titeInhibit, GNU
// screen without altscreen and the Linux console do. It knows DEC line
// drawing (ESC ( 0, ESC ( B) and, set to Latin-1, reads bytes as an 8-bit
// terminal in an ISO-8859-1 locale does: 0x80-0x9F are C1 controls.
// A line feed on the last row scrolls, the top row going into the scrollback.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class Vt {
 public:
  // A colour of the 256-colour forms (38;5;n, 48;5;n) is kIndexed + n.
  static constexpr int kIndexed = 1000;
  struct Cell {
    std::string glyph = " ";
    int fg = -1, bg = -1;  // SGR colour numbers; -1 the terminal's own
    bool bold = false;
  };

  Vt(int rows, int columns, bool hasAlternateScreen = true)
      : rows_(rows),
        columns_(columns),
        hasAlternate_(hasAlternateScreen),
        grid_(rows * columns),
        normal_(rows * columns) {}

  void feed(const std::string& bytes);
  void setLatin1(bool on) { latin1_ = on; }

  const Cell& at(int row, int col) const { return grid_[(row - 1) * columns_ + (col - 1)]; }
  std::string rowText(int row) const;
  // The rows scrolled off the top, oldest first, as rowText gives them.
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return col_; }
  // The colours text written now gets (SGR numbers, -1 the terminal's own).
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool alternate() const { return alternate_; }
  bool autowrap() const { return autowrap_; }
  bool metaSendsEscape() const { return meta_; }
  // Mouse reporting: button presses (1000), in the SGR form (1006).
  bool mouseButtons() const { return mouseButtons_; }
  bool mouseSgr() const { return mouseSgr_; }
  int bells() const { return bells_; }
  // Control bytes and sequences this terminal does not know.
  int strays() const { return strays_; }

 private:
  void put(const std::string& glyph);
  void sequence(const std::string& params, char final);

  int rows_, columns_;
  bool hasAlternate_;
  std::vector<Cell> grid_;
  std::vector<Cell> normal_;  // the normal screen while the alternate one is shown
  int savedRow_ = 1, savedCol_ = 1;
  std::vector<std::string> scrollback_;
  int row_ = 1, col_ = 1;
  int fg_ = -1, bg_ = -1;
  bool bold_ = false;
  bool lineDrawing_ = false, latin1_ = false;
  bool cursorVisible_ = true, alternate_ = false, autowrap_ = true, meta_ = false;
  bool mouseButtons_ = false, mouseSgr_ = false;
  int bells_ = 0, strays_ = 0;
  std::string pending_;  // an escape sequence or UTF-8 character cut by a read
};

}  // namespace testing_support
