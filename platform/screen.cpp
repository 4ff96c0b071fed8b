#include "platform/screen.h"

#include <algorithm>
#include <charconv>

namespace pc {

void TextScreen::setColumns(int n) {
  columns_ = (n == 40) ? 40 : kMaxColumns;
  clear();
}

void TextScreen::blankSlot(int s) {
  std::fill_n(cells_.begin() + s * kMaxColumns, kMaxColumns, Cell{' ', attr_});
  // Blanks on a coloured background are seen.
  used_[static_cast<size_t>(s)] = (attr_ & 0x70) != 0 ? kMaxColumns : 0;
}

void TextScreen::clear() {
  top_ = 0;
  for (int s = 0; s < kRows; ++s) blankSlot(s);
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
    uint8_t& used = used_[static_cast<size_t>(slot(row_))];
    used = std::max(used, static_cast<uint8_t>(col_));
    touch(row_, col_);
    ++col_;
  }
}

void TextScreen::write(std::string_view cp437) {
  if (listener_) {
    for (char c : cp437) put(static_cast<uint8_t>(c));
    return;
  }
  // No one to tell cell by cell: the row's cells in one pass.
  if (col_ > columns_ || cp437.empty()) return;
  const size_t n = std::min(cp437.size(), static_cast<size_t>(columns_ - col_ + 1));
  Cell* cell = &cells_[index(row_, col_)];
  for (size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<uint8_t>(cp437[i]), attr_};
  col_ += static_cast<int>(n);
  uint8_t& used = used_[static_cast<size_t>(slot(row_))];
  used = std::max(used, static_cast<uint8_t>(col_ - 1));
  ++generation_;
}

void TextScreen::newLine() {
  col_ = 1;
  if (!newLineScrolls()) {
    ++row_;
    ++generation_;
    return;
  }
  // The top row's slot becomes the new last row.
  const int old = top_;
  top_ = top_ + 1 == kRows ? 0 : top_ + 1;
  blankSlot(old);
  ++generation_;
  if (listener_) listener_->screenScrolled();
}

void TextScreen::fillToColumn(int c) {
  static const std::string kBlanks(kMaxColumns, ' ');
  auto blanks = [](int n) {
    return std::string_view(kBlanks).substr(0, static_cast<size_t>(std::clamp(n, 0, kMaxColumns)));
  };
  if (fillTakesNewLine(c)) {
    newLine();
    write(blanks(c - 1));
    return;
  }
  write(blanks(std::min(c - 1, columns_) - col_ + 1));
}

void TextScreen::set(int row, int col, Cell c) {
  if (row < 1 || row > kRows || col < 1 || col > kMaxColumns) return;
  cells_[index(row, col)] = c;
  uint8_t& used = used_[static_cast<size_t>(slot(row))];
  used = std::max(used, static_cast<uint8_t>(col));
  touch(row, col);
}

std::string TextScreen::rowText(int row) const {
  std::string s;
  for (int c = 1; c <= columns_; ++c) s.push_back(static_cast<char>(at(row, c).ch));
  return s;
}

std::string numberText(long n) {
  char buf[24];
  return std::string(buf, numberChars(n, buf));
}

std::string listNumber(long n) {
  char buf[24];
  size_t len = numberChars(n, buf);
  buf[len++] = ' ';
  return std::string(buf, len);
}

size_t numberChars(long n, char (&buf)[24]) {
  char* p = buf;
  if (n >= 0) *p++ = ' ';
  return static_cast<size_t>(std::to_chars(p, buf + sizeof buf, n).ptr - buf);
}

}  // namespace pc
