/*
 * Builds Machine's shared helpers from its virtual screen and keyboard calls, so each device need
 * only supply those.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"

namespace pc {

void endProgram(int status) {
  throw ProgramExit{status};
}

void Machine::printAt(int row, int col, std::string_view s) {
  locate(row, col);
  print(s);
}

void Machine::printNumber(long n) {
  printNumber({}, n);
}

void Machine::printNumber(std::string_view label, long n) {
  // Room for a label of 64 characters, the number and the closing blank; a longer label is printed
  // separately.
  char text[64 + 24 + 1];
  if (label.size() > 64) {
    print(label);
    return printNumber(n);
  }
  const size_t at = label.copy(text, 64);
  char digits[24];
  const size_t len = numberChars(n, digits);
  std::memcpy(text + at, digits, len);
  text[at + len] = ' ';
  print(std::string_view(text, at + len + 1));
}

std::string Machine::readLine(size_t max) {
  std::string text;
  // Characters past the last column are taken but not shown (print cuts
  // them): erasing touches only the ones on the row, never the prompt.
  const int start = cursorColumn();
  auto shown = [&] { return static_cast<size_t>(std::max(0, cursorColumn() - start)); };
  for (;;) {
    Key k = getKey();
    if (k == keys::kReturn) break;
    if (k == keys::kBackspace || k == keys::kLeft) {
      if (!text.empty()) {
        text.pop_back();
        // The text has already lost its last character, so more cells than characters means that
        // one was on the row. With 5 typed and 3 shown, the first two Backspaces erase nothing and
        // the third blanks a cell.
        if (shown() > text.size()) {
          locate(cursorRow(), cursorColumn() - 1);
          print(" ");
          locate(cursorRow(), cursorColumn() - 1);
        }
      }
    } else if (k == keys::kEsc) {
      // Counted before the cursor moves, as shown() is 0 once it is back at start.
      size_t n = shown();
      locate(cursorRow(), start);
      print(std::string(n, ' '));
      locate(cursorRow(), start);
      text.clear();
    } else if (!k.isExtended() && k.ch >= 32 && text.size() < max) {
      text.push_back(static_cast<char>(k.ch));
      print(std::string_view(&text.back(), 1));
    }
  }
  newLine();
  return text;
}

}  // namespace pc
