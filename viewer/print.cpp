/*
 * Draws one card off screen, then copies its frame's rows to the console in runs of equal colour.
 * runNavoPrint turns the typed words into a card number and a base name for printCard, whose
 * result becomes its own.
 */
#include "viewer/print.h"

#include "viewer/engine.h"
#include "viewer/navo.h"
#include "viewer/offscreen.h"

namespace viewer {

namespace {

void writeLine(pc::Machine& console, std::string_view text) {
  console.print(text);
  console.newLine();
}

}  // namespace

int printCard(pc::Machine& console, const std::string& base, int n, const std::string& ownFolder) {
  OffscreenViewer v(console.files(), ownFolder);
  std::string error = v.open(base);
  if (error.empty()) error = v.show(n);
  if (!error.empty()) {
    writeLine(console, error);
    return 1;
  }
  const pc::TextScreen& s = v.screen();
  const Rect& f = v.frame();
  // Column 80 is never drawn; blanks in normal colours at the end are nothing.
  const int lastColumn = s.columns() - 1;
  const pc::Cell blank{' ', pc::attr::kNormal};
  for (int row = f.top; row <= f.bottom; ++row) {
    // The scan starts at column 79 even when the frame ends earlier. A row of normal blanks ends
    // with last at f.left - 1, so it prints as an empty line; blanks in other colours are kept.
    int last = lastColumn;
    while (last >= f.left && s.at(row, last) == blank) --last;
    for (int col = f.left; col <= last;) {
      const uint8_t attr = s.at(row, col).attr;
      std::string run;
      for (; col <= last && s.at(row, col).attr == attr; ++col)
        run += static_cast<char>(s.at(row, col).ch);
      console.setColor(attr);
      console.print(run);
    }
    console.setColor(pc::attr::kNormal);
    console.newLine();
  }
  return 0;
}

// n is set only on success: "-7" gives -7, while "", "+" and "7a" are refused. Testing the limit
// after each digit keeps value far from overflow, however long the word.
bool parseCardNumber(std::string_view word, int& n) {
  size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) ++i;
  if (i == word.size()) return false;
  long value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    value = value * 10 + (word[i] - '0');
    if (value > 1000000) return false;  // far past the 16-bit card numbers
  }
  n = static_cast<int>(negative ? -value : value);
  return true;
}

int runNavoPrint(pc::Machine& console, const std::vector<std::string>& words) {
  int n = 0;
  if (words.empty() || !parseCardNumber(words[0], n)) {
    writeLine(console, "Non \x8a un numero di scheda: " + (words.empty() ? "" : words[0]));
    return 2;
  }
  // The remaining words are joined with single blanks; with none, the empty tail selects the
  // default name.
  std::string tail;
  for (size_t i = 1; i < words.size(); ++i) tail += (i > 1 ? " " : "") + words[i];
  return printCard(console, baseNameOf(navoConfig(), tail), n);
}

}  // namespace viewer
