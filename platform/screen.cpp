#include "platform/screen.h"

#include <algorithm>

namespace pc {

void TextScreen::setColumns(int n) {
  columns_ = (n == 40) ? 40 : kMaxColumns;
  clear();
}

void TextScreen::clear() {
  cells_.fill(Cell{' ', attr_});
  row_ = col_ = 1;
  ++generation_;
  if (listener_) listener_->screenCleared();
}

void TextScreen::setCursor(int row, int col) {
  if (row < 1) row = 1;
  if (row > kRows) row = kRows;
  if (col < 1) col = 1;
  if (col > columns_ + 1) col = columns_ + 1;
  row_ = row;
  col_ = col;
  ++generation_;
}

void TextScreen::touch(int row, int col) {
  ++generation_;
  if (listener_) listener_->cellChanged(row, col);
}

void TextScreen::put(uint8_t ch) {
  if (col_ <= columns_) {
    cells_[index(row_, col_)] = Cell{ch, attr_};
    touch(row_, col_);
    ++col_;
  }
}

void TextScreen::write(std::string_view cp437) {
  for (char c : cp437) put(static_cast<uint8_t>(c));
}

void TextScreen::newLine() {
  col_ = 1;
  if (!newLineScrolls()) {
    ++row_;
    ++generation_;
    return;
  }
  // Rows are stored one after the other: the scroll is one block move.
  std::copy(cells_.begin() + kMaxColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kMaxColumns, cells_.end(), Cell{' ', attr_});
  ++generation_;
  if (listener_) listener_->screenScrolled();
}

void TextScreen::fillToColumn(int c) {
  if (fillTakesNewLine(c)) {
    newLine();
    for (int i = 1; i < c; ++i) put(' ');
    return;
  }
  while (col_ < c && col_ <= columns_) put(' ');
}

void TextScreen::set(int row, int col, Cell c) {
  if (row < 1 || row > kRows || col < 1 || col > kMaxColumns) return;
  cells_[index(row, col)] = c;
  touch(row, col);
}

std::string TextScreen::rowText(int row) const {
  std::string s;
  for (int c = 1; c <= columns_; ++c) s.push_back(static_cast<char>(at(row, c).ch));
  return s;
}

std::string numberText(long n) {
  return (n < 0 ? std::string() : std::string(" ")) + std::to_string(n);
}

std::string listNumber(long n) {
  return numberText(n) + " ";
}

}  // namespace pc
