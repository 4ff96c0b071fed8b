// The PC as a program of the toolkit sees it: the text screen, the keyboard,
// the speaker, the clock, the graphics screen and the files. Every program
// is written against this interface alone, so that the same code runs
// standalone (Pc over a device), under tests (Pc over the scripted device)
// and as a launcher module (over the launcher's service table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clicks.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace pc {

// The PC's timer: 18.2 ticks a second, one every 55 ms.
constexpr double kTicksPerSecond = 18.2;
constexpr int kTickMs = 55;
static_assert(kTickMs == static_cast<int>(1000 / kTicksPerSecond + 0.5));

// Thrown to end the program from anywhere; the runner turns it into the
// exit status after the screen has been restored.
struct ProgramExit {
  int status = 0;
};
[[noreturn]] void endProgram(int status);

class Machine;
// A program: its whole run on one machine, given its command tail.
using ProgramMain = int (*)(Machine& machine, std::string_view commandTail);

class Machine {
 public:
  virtual ~Machine() = default;

  // --- Text screen: 25 rows of 80 columns (40 in graphics modes 1 and 7).
  virtual void cls() = 0;
  virtual void locate(int row, int col) = 0;
  virtual int cursorRow() = 0;
  virtual int cursorColumn() = 0;
  virtual void setColor(uint8_t attr) = 0;
  virtual uint8_t color() = 0;
  // Writes at the cursor, no wrapping: what would pass the last column is cut.
  virtual void print(std::string_view cp437) = 0;
  // Cursor to column 1 of the next row, scrolling up on the last row.
  virtual void newLine() = 0;
  virtual void fillToColumn(int col) = 0;
  virtual void showCursor(bool visible) = 0;
  // The function-key label line of row 25. Nothing on Linux shows one; the
  // call stays so the programs read as they run on the PC.
  virtual void keyLabels(bool on) = 0;

  // --- Keyboard.
  // A key if one is waiting, else Key{} after at most one timer tick: loops
  // that poll never spin.
  virtual Key inkey() = 0;
  // Waits for a key.
  virtual Key getKey() = 0;
  // Discards every key already waiting.
  virtual void flushKeys() = 0;
  // Where the screen shows key names a click may stand for (clicks.h): a
  // click on one there comes as that key. A machine without a mouse (a
  // module's, say) ignores it.
  virtual void setClickAreas(const ClickAreas& areas) { (void)areas; }

  // --- Sound and time.
  virtual void beep() = 0;
  // Waits, with the resolution of one timer tick (1/18.2 s).
  virtual void pause(double seconds) = 0;

  // --- Graphics. False for a mode the adapter lacks (illegal function
  // call); the screen is then left as it was. Mode 0 is 80-column text.
  virtual bool screenMode(int mode) = 0;
  // The colour of a pixel of the graphics screen, -1 outside it.
  virtual int pixel(int x, int y) = 0;
  // Runs a DRAW string; false (illegal function call) when it is malformed
  // or no graphics mode is on.
  virtual bool draw(std::string_view commands) = 0;
  // The DRAW state the next DRAW call starts from and how the last one
  // ended, for a program that shows the pen. False where the machine cannot
  // tell: a module, whose launcher's services carry no such thing.
  virtual bool readDrawState(DrawState& out) {
    (void)out;
    return false;
  }

  // --- Files.
  virtual Files& files() = 0;

  // --- Helpers built on the operations above.
  void printAt(int row, int col, std::string_view cp437);
  // " 25 ": sign or blank, the digits, a blank.
  void printNumber(long n);
  // What print(label) and printNumber(n) put on the screen, in one print: a
  // report of a line a card costs a third of the calls.
  void printNumber(std::string_view label, long n);
  // The keyboard line input: typed characters are echoed; Backspace or Left
  // removes the last one, Esc all of them, Return ends. At most `max`
  // characters are taken.
  std::string readLine(size_t max = 255);
  // Waits for a key and gives its character: 0 for an extended key.
  uint8_t readChar() { return getKey().ch; }
};

}  // namespace pc
