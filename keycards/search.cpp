#include "keycards/search.h"

#include <cstring>

#include "platform/screen.h"

namespace keycards {

namespace {

constexpr char kSearchPrompt[] = "Istruzione da cercare (anche parziale):  ";
constexpr char kNotFound[] = "Non trovo l'istruzione ";

// Small letters are taken as capitals as they are typed.
uint8_t asTyped(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}

}  // namespace

bool isSearchCharacter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr(" $#()", c) != nullptr);
}

std::string readKeywordText(pc::Machine& m, int max) {
  const int row = m.cursorRow(), column = m.cursorColumn();
  m.showCursor(true);
  m.setColor(pc::attr::kInverse);
  m.print(std::string(static_cast<size_t>(max), ' '));
  m.locate(row, column);

  std::string text;
  for (;;) {
    uint8_t c = asTyped(m.readChar());
    if (c == 13) break;
    if (c == 8 && !text.empty()) {
      m.locate(row, m.cursorColumn() - 1);
      m.print(" ");
      m.locate(row, m.cursorColumn() - 1);
      text.pop_back();
    } else if (isSearchCharacter(c) && static_cast<int>(text.size()) < max) {
      text.push_back(static_cast<char>(c));
      m.print(std::string_view(&text.back(), 1));
    } else {
      m.beep();
    }
  }

  m.locate(row, column);
  m.showCursor(false);
  m.setColor(pc::attr::kNormal);
  m.print(text + std::string(static_cast<size_t>(max) - text.size(), ' '));
  return text;
}

std::string fieldText(std::string_view typed, int max) {
  std::string text;
  for (char ch : typed) {
    const uint8_t c = asTyped(static_cast<uint8_t>(ch));
    if (isSearchCharacter(c) && static_cast<int>(text.size()) < max)
      text.push_back(static_cast<char>(c));
  }
  return text;
}

int lookupKeyword(const KeywordTable& table, const std::string& text) {
  int position = findKeyword(table, text, 0);
  if (position == 0) position = findKeyword(table, text + "()", 0);
  if (position == 0) position = findKeyword(table, text, static_cast<int>(text.size()));
  return position;
}

int keywordCard(const KeywordTable& table, const std::string& text, std::string& message) {
  if (int position = lookupKeyword(table, text); position != 0) return table.card(position);
  message = kNotFound + text;
  return 0;
}

viewer::Step searchKeyword(viewer::Viewer& v, const KeywordTable& table) {
  for (;;) {
    v.showStatus(kSearchPrompt);
    std::string text = readKeywordText(v.machine(), kFieldLength);
    if (text.empty()) return viewer::Step::stay();
    std::string message;
    if (int card = keywordCard(table, text, message); card != 0)
      return viewer::Step::go(static_cast<int16_t>(card), true);
    v.showError(message);
  }
}

}  // namespace keycards
