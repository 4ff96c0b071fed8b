#include "platform/screen.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {
namespace {

static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);

// n cells from the bytes at text, each in the pair attr. A console report
// writes a few short pieces a line: a loop of cells cost more than the
// scan behind it. The last group of a piece ends at its end, over cells of
// the group before (the same bytes again) rather than a cell at a time.
void storeCells(Cell* cells, const char* text, size_t n, uint8_t attr) {
#if defined(__SSE2__)
  auto* out = reinterpret_cast<char*>(cells);
  const __m128i pair = _mm_set1_epi8(static_cast<char>(attr));
  auto sixteen = [&](size_t i) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(c, pair));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(c, pair));
  };
  auto four = [&](size_t i) {
    int chars;
    std::memcpy(&chars, text + i, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * i),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(chars), pair));
  };
  if (n >= 16) {
    for (size_t i = 0; i + 16 <= n; i += 16) sixteen(i);
    if (n % 16 != 0) sixteen(n - 16);
    return;
  }
  if (n >= 4) {
    for (size_t i = 0; i + 4 <= n; i += 4) four(i);
    if (n % 4 != 0) four(n - 4);
    return;
  }
#endif
  for (size_t i = 0; i < n; ++i) cells[i] = Cell{static_cast<uint8_t>(text[i]), attr};
}

// n blanks in the pair attr, the last group ending at the last blank.
void blankCells(Cell* cells, int n, uint8_t attr) {
#if defined(__SSE2__)
  auto* out = reinterpret_cast<char*>(cells);
  const __m128i blank = _mm_set1_epi16(static_cast<short>(' ' | attr << 8));
  if (n >= 8) {
    for (int i = 0; i + 8 <= n; i += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), blank);
    if (n % 8 != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * (n - 8)), blank);
    return;
  }
  if (n >= 4) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), blank);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * (n - 4)), blank);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) cells[i] = Cell{' ', attr};
}

}  // namespace

void TextScreen::setColumns(int n) {
  columns_ = (n == 40) ? 40 : kMaxColumns;
  clear();
}

void TextScreen::blankSlot(int s) {
  blankCells(&cells_[static_cast<size_t>(s * kMaxColumns)], kMaxColumns, attr_);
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
  storeCells(&cells_[index(row_, col_)], cp437.data(), n, attr_);
  advance(n);
}

void TextScreen::advance(size_t n) {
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
  if (fillTakesNewLine(c)) newLine();
  writeBlanks(std::min(c - 1, columns_) - col_ + 1);
}

void TextScreen::writeBlanks(int n) {
  if (n <= 0 || col_ > columns_) return;
  if (listener_) {
    for (int i = 0; i < n; ++i) put(' ');
    return;
  }
  const int count = std::min(n, columns_ - col_ + 1);
  blankCells(&cells_[index(row_, col_)], count, attr_);
  advance(static_cast<size_t>(count));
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
