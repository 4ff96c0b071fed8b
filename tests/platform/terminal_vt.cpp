/*
 * Runs a byte stream against a character grid. feed() puts what the last call left unfinished
 * before the new bytes, splits them into control bytes, escape sequences and characters, and
 * passes the sequences to sequence() and the glyphs to put(). Both work on the same cursor and
 * current colours, so the order of the bytes decides where a glyph lands and how it looks. Rows
 * and columns count from 1, while the grid is one flat array from 0, row after row.
 */
#include "tests/platform/terminal_vt.h"

#include <algorithm>
#include <cstdlib>

#include "platform/utf8.h"

namespace testing_support {

// Trailing blanks are dropped, so a blank row gives an empty string. The row must be 1 to rows_,
// as at() indexes the grid directly.
std::string Vt::rowText(int row) const {
  std::string s;
  for (int c = 1; c <= columns_; ++c) s += at(row, c).glyph;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void Vt::put(const std::string& glyph) {
  // Cursor addressing takes positions past the edges, so a glyph there is not stored, though the
  // cursor still moves on.
  if (row_ >= 1 && row_ <= rows_ && col_ >= 1 && col_ <= columns_) {
    Cell& c = grid_[(row_ - 1) * columns_ + (col_ - 1)];
    c.glyph = glyph;
    c.fg = fg_;
    c.bg = bg_;
    c.bold = bold_;
  }
  if (col_ < columns_) {
    ++col_;
  } else if (autowrap_) {
    // The wrap comes at once: after column 80 of 80 the cursor is already in column 1 of the next
    // row. On the last row only the column changes; put() never scrolls.
    col_ = 1;
    if (row_ < rows_) ++row_;
  }
}

void Vt::sequence(const std::string& params, char final) {
  bool priv = !params.empty() && params[0] == '?';
  std::vector<int> p;
  std::string cur;
  for (char c : priv ? params.substr(1) : params) {
    if (c == ';') {
      // An empty parameter counts as 0, so ";5" gives 0 and 5. No parameters at all still give one
      // 0, which is why p[0] can be read below.
      p.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
      cur.clear();
    } else {
      cur += c;
    }
  }
  p.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
  auto arg = [&](size_t i, int def) { return i < p.size() && p[i] > 0 ? p[i] : def; };
  if (priv && (final == 'h' || final == 'l')) {
    bool on = final == 'h';
    for (int m : p) {
      if (m == 1049) {
        // Setting the mode twice must do nothing: a second swap would bring the normal screen back
        // and overwrite the saved cursor.
        if (!hasAlternate_ || alternate_ == on) continue;
        alternate_ = on;
        // Saves the cursor and the normal screen, and back.
        if (on) {
          savedRow_ = row_;
          savedCol_ = col_;
          normal_.swap(grid_);
          for (Cell& c : grid_) c = Cell{" ", fg_, bg_};
        } else {
          normal_.swap(grid_);
          row_ = savedRow_;
          col_ = savedCol_;
        }
      } else if (m == 7)
        autowrap_ = on;
      else if (m == 25)
        cursorVisible_ = on;
      else if (m == 1036)
        meta_ = on;
      else if (m == 1000)
        mouseButtons_ = on;
      else if (m == 1006)
        mouseSgr_ = on;
      else
        ++strays_;
    }
    return;
  }
  switch (final) {
    case 'H':
      row_ = arg(0, 1);
      col_ = arg(1, 1);
      return;
    case 'C':
      col_ = std::min(col_ + arg(0, 1), columns_);
      return;
    case 'J': {
      // 0: from the cursor to the end of the screen; 2: all of it.
      if (p[0] != 0 && p[0] != 2) ++strays_;
      // With 80 columns, row 2 and column 3 start at index 82.
      size_t from = p[0] == 2 ? 0 : static_cast<size_t>((row_ - 1) * columns_ + (col_ - 1));
      for (size_t i = from; i < grid_.size(); ++i) grid_[i] = Cell{" ", fg_, bg_};
      return;
    }
    case 'K':
      for (int c = col_; c <= columns_; ++c)
        if (row_ >= 1 && row_ <= rows_)
          grid_[(row_ - 1) * columns_ + (c - 1)] = Cell{" ", fg_, bg_};
      return;
    case 'm':
      for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        // 38;5;208 stores 1208, clear of the plain codes 30 to 107. Skipping two entries keeps 5
        // and 208 from being read as codes themselves.
        if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5 && p[i + 2] < 256) {
          (v == 38 ? fg_ : bg_) = kIndexed + p[i + 2];
          i += 2;
        } else if (v == 0) {
          fg_ = bg_ = -1;
          bold_ = false;
        } else if (v == 1 || v == 22) {
          bold_ = v == 1;
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
          fg_ = v;
        } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
          bg_ = v;
        } else {
          ++strays_;
        }
      }
      return;
    default:
      ++strays_;
  }
}

void Vt::feed(const std::string& bytes) {
  std::string in = pending_ + bytes;
  pending_.clear();
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b == 0x1b) {
      // Each break leaves i at the start of the unfinished piece, so all of it goes to pending_.
      if (i + 1 >= in.size()) break;
      if (in[i + 1] == '(') {
        if (i + 2 >= in.size()) break;
        if (in[i + 2] == '0' || in[i + 2] == 'B')
          lineDrawing_ = in[i + 2] == '0';
        else
          ++strays_;
        i += 3;
        continue;
      }
      if (in[i + 1] != '[') {
        ++strays_;
        i += 2;
        continue;
      }
      size_t j = i + 2;
      while (j < in.size() && !(in[j] >= 0x40 && in[j] <= 0x7e)) ++j;
      if (j >= in.size()) break;
      sequence(in.substr(i + 2, j - i - 2), in[j]);
      i = j + 1;
    } else if (b == '\r') {
      col_ = 1;
      ++i;
    } else if (b == '\n') {
      if (row_ < rows_) {
        ++row_;
      } else {
        // The top row is read before it is erased. The column stays, since only CR resets it.
        scrollback_.push_back(rowText(1));
        grid_.erase(grid_.begin(), grid_.begin() + columns_);
        grid_.resize(grid_.size() + static_cast<size_t>(columns_), Cell{" ", fg_, bg_});
      }
      ++i;
    } else if (b == '\a') {
      ++bells_;
      ++i;
    } else if (b < 0x20 || b == 0x7f) {
      ++strays_;
      // Tested before the Latin-1 and UTF-8 branches, so letters turn into lines while the set is
      // on: 'q' is 0x71, index 17, a horizontal line.
      ++i;
    } else if (lineDrawing_ && b >= 0x60 && b <= 0x7e) {
      // DEC special graphics, as the Unicode characters a person sees.
      static const char32_t kDec[] = {U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±',
                                      U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼', U'⎺',
                                      U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬',
                                      U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};
      std::string glyph;
      pc::appendUtf8(glyph, kDec[b - 0x60]);
      put(glyph);
      ++i;
    } else if (latin1_ && b >= 0x80) {
      if (b < 0xa0) ++strays_;  // a C1 control
      std::string glyph;
      pc::appendUtf8(glyph, b);
      put(glyph);
      ++i;
    } else {
      // The lead byte alone gives the length: 0xE2 means three bytes.
      size_t len = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
      if (i + len > in.size()) break;
      std::string glyph = in.substr(i, len);
      // C1 controls in their UTF-8 form are control codes too.
      if (len == 2 && b == 0xc2 && static_cast<unsigned char>(in[i + 1]) < 0xa0) ++strays_;
      put(glyph);
      i += len;
    }
  }
  pending_ = in.substr(i);
}

}  // namespace testing_support
