/*
 * Keeps the tables of modes, adapters and colours, and turns text cells into pixels that hold
 * colour numbers, not RGB. A ModeInfo of the kind grantedMode and modeOfSize return goes to
 * GraphicsScreen::select, which derives grid, palette and raster from it together. After that the
 * listener calls repaint cells from the text screen through paintCell, which renderTextScreen also
 * uses for text mode. Mode switches and listener calls that touch pixels raise generation_, so a
 * device can tell that its picture is out of date.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace pc {
namespace {

#include "platform/fonts/font8x14.inc"
#include "platform/fonts/font8x16.inc"
#include "platform/fonts/font8x8.inc"

// Bit m stands for mode m, so modeSet({1, 2}) is 2 | 4 = 6. Sixteen bits hold modes up to 15; the
// cast would silently drop a higher one.
constexpr uint16_t modeSet(std::initializer_list<int> modes) {
  uint16_t bits = 0;
  for (int m : modes) bits = static_cast<uint16_t>(bits | (1u << m));
  return bits;
}

// clang-format off
// Every graphics mode there is, as the SCREEN statement numbers them.
constexpr ModeInfo kModes[] = {
    // mode  width  height  colours  aspect r    text columns
    {1,      320,   200,    4,       5.0 / 6,    40},
    {2,      640,   200,    2,       5.0 / 12,   80},
    {7,      320,   200,    16,      5.0 / 6,    40},
    {8,      640,   200,    16,      5.0 / 12,   80},
    {9,      640,   350,    16,      0.73,       80},
    {10,     640,   350,    4,       0.7933,     80},
    {11,     640,   480,    2,       1.0,        80},
    {12,     640,   480,    16,      1.0,        80},
};
// Mode 2 on a Hercules card.
constexpr ModeInfo kHerculesMode2 = {2, 720, 348, 2, 0.75, 80};

// The adapters --adapter= names, and the graphics modes each one grants.
constexpr Adapter kAdapters[] = {
    // name       graphics modes granted              mode 2 is Hercules
    {"vga",       modeSet({1, 2, 7, 8, 9, 11, 12}),   false},
    {"ega",       modeSet({1, 2, 7, 8, 9}),           false},
    {"ega-mono",  modeSet({10}),                      false},
    {"cga",       modeSet({1, 2}),                    false},
    {"hercules",  modeSet({2}),                       true},
    {"mda",       modeSet({}),                        false},
};
// clang-format on

constexpr Palette kVga = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Each height must agree with its table, because Font::row finds a glyph at ch * height in the
// flat bytes.
const Font kFont8 = {8, &kFont8x8[0][0]};
const Font kFont14 = {14, &kFont8x14[0][0]};
const Font kFont16 = {16, &kFont8x16[0][0]};

}  // namespace

// The default is whichever adapter stands first in kAdapters, so reordering that table changes it.
const Adapter& defaultAdapter() {
  return kAdapters[0];
}

const Adapter* findAdapter(std::string_view name) {
  for (const Adapter& a : kAdapters)
    if (a.name == name) return &a;
  return nullptr;
}

std::optional<ModeInfo> grantedMode(const Adapter& adapter, int mode) {
  // The range test comes first so that the shift is never by a negative or oversized count.
  if (mode < 1 || mode > 15 || !(adapter.modes & (1u << mode))) return std::nullopt;
  // Has to precede the search, since kModes lists mode 2 only as 640 x 200.
  if (mode == 2 && adapter.hercules) return kHerculesMode2;
  for (const ModeInfo& m : kModes)
    if (m.mode == mode) return m;
  return std::nullopt;
}

std::optional<ModeInfo> modeOfSize(int mode, int width, int height) {
  auto fits = [&](const ModeInfo& m) {
    return m.mode == mode && m.width == width && m.height == height;
  };
  if (fits(kHerculesMode2)) return kHerculesMode2;
  for (const ModeInfo& m : kModes)
    if (fits(m)) return m;
  return std::nullopt;
}

const Palette& textPalette() {
  return kVga;
}

Palette modePalette(const ModeInfo& mode) {
  Palette p{};
  const Rgb black{0, 0, 0}, grey = kVga[7], white = kVga[15];
  switch (mode.colors) {
    case 16:
      return kVga;
    case 4:
      // Modes 1 and 10 both have four colours, so only the mode number tells their palettes apart.
      if (mode.mode == 10) {
        p[0] = black, p[1] = grey, p[2] = white, p[3] = white;
      } else {
        p[0] = black, p[1] = kVga[11], p[2] = kVga[13], p[3] = white;
      }
      return p;
    default:
      p[0] = black, p[1] = white;
      return p;
  }
}

// Clamps instead of masking: colour 8 in a 4-colour mode becomes 3, where its low two bits would
// give 0, the black background.
int textColorInMode(int color, const ModeInfo& mode) {
  return color < mode.colors ? color : mode.colors - 1;
}

const Font& font8x8() {
  return kFont8;
}
const Font& font8x14() {
  return kFont14;
}
const Font& font8x16() {
  return kFont16;
}

CellLayout layoutFor(const ModeInfo& mode) {
  CellLayout l;
  l.columns = mode.textColumns;
  l.cellWidth = mode.width / mode.textColumns;
  if (mode.height <= 200) {
    l.cellHeight = 8;
    l.font = &kFont8;
  } else if (mode.height <= 350) {
    l.cellHeight = std::min(14, mode.height / TextScreen::kRows);
    l.font = &kFont14;
  } else {
    // 480 / 25 gives 19, so the grid covers 475 lines and the last 5 belong to no cell.
    l.cellHeight = mode.height / TextScreen::kRows;
    l.font = &kFont16;
  }
  // A 16-row font in a 19-line cell gets 3 / 2 = 1 line above and 2 below; a 14-row font in a
  // 13-line cell gives -1, one row to cut.
  l.fontTop = l.cellHeight >= l.font->height ? (l.cellHeight - l.font->height) / 2
                                             : l.cellHeight - l.font->height;
  return l;
}

CellLayout textModeLayout() {
  return CellLayout{80, 8, 16, &kFont16, 0};
}

namespace {

// Where the glyph's first row stands in its cell. A cell shorter than the
// font cuts rows the glyph leaves empty: its top ones, or else (capitals
// with an accent reach the top) its bottom ones; a glyph that fills both,
// as the inverse bullets do, loses its top ones.
int glyphTop(const CellLayout& l, uint8_t ch) {
  if (l.fontTop >= 0) return l.fontTop;
  const int cut = -l.fontTop;
  const Font& f = *l.font;
  auto empty = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      if (f.row(ch, y) != 0) return false;
    return true;
  };
  // With one row to cut, -1 puts glyph row 1 on the cell's first line, while 0 leaves row 13
  // beyond its last.
  return empty(0, cut) || !empty(f.height - cut, f.height) ? -cut : 0;
}

}  // namespace

// Rows and columns count from 1. Every pixel of the cell is written, so nothing drawn there before
// shows through.
void paintCell(Raster& raster, const CellLayout& l, int row, int col, uint8_t ch, int fg, int bg) {
  const int x0 = (col - 1) * l.cellWidth, y0 = (row - 1) * l.cellHeight;
  const Font& f = *l.font;
  const bool box = isBoxGlyph(ch);
  const int top = glyphTop(l, ch);
  for (int y = 0; y < l.cellHeight; ++y) {
    int fy = y - top;
    uint8_t bits = 0;
    if (fy >= 0 && fy < f.height)
      bits = f.row(ch, fy);
    else if (box)
      bits = f.row(ch, fy < 0 ? 0 : f.height - 1);
    for (int x = 0; x < l.cellWidth; ++x) {
      // Only a 9-pixel cell reaches x = 8, where a box glyph repeats its rightmost pixel so that
      // horizontal lines join.
      bool on = x < 8 ? (bits >> (7 - x)) & 1 : box && (bits & 1);
      raster.set(x0 + x, y0 + y, static_cast<uint8_t>(on ? fg : bg));
    }
  }
}

Raster renderTextScreen(const TextScreen& screen) {
  const CellLayout l = textModeLayout();
  Raster r(l.columns * l.cellWidth, TextScreen::kRows * l.cellHeight);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int col = 1; col <= screen.columns(); ++col) {
      const Cell c = screen.at(row, col);
      paintCell(r, l, row, col, c.ch, c.attr & 15, c.attr >> 4);
    }
  }
  const int crow = screen.cursorRow(), ccol = screen.cursorColumn();
  // The column test keeps a cursor standing past the last column from reading a cell that is not
  // there.
  if (screen.cursorVisible() && ccol <= screen.columns()) {
    // The PC's underline cursor: scan lines 13 and 14 of the cell.
    const uint8_t fg = screen.at(crow, ccol).attr & 15;
    for (int y = 13; y <= 14; ++y)
      for (int x = 0; x < l.cellWidth; ++x)
        r.set((ccol - 1) * l.cellWidth + x, (crow - 1) * l.cellHeight + y, fg);
  }
  return r;
}

void GraphicsScreen::select(const ModeInfo& mode) {
  on_ = true;
  mode_ = mode;
  layout_ = layoutFor(mode);
  palette_ = modePalette(mode);
  raster_ = Raster(mode.width, mode.height);
  ++generation_;
}

// layout_ and palette_ keep the last graphics mode's values, so they mean something only while
// on() is true.
void GraphicsScreen::selectText() {
  on_ = false;
  mode_ = ModeInfo{};
  raster_ = Raster();
  ++generation_;
}

// Reads the cell from text_ as it is now, so the text screen must be updated before it notifies.
// Attribute 0x1E in mode 1 paints colour 3 (14 clamped) on 1.
void GraphicsScreen::paint(int row, int col) {
  const Cell& c = text_.at(row, col);
  paintCell(raster_, layout_, row, col, c.ch, textColorInMode(c.attr & 15, mode_),
            textColorInMode(c.attr >> 4, mode_));
}

void GraphicsScreen::cellChanged(int row, int col) {
  // The text screen may still have 80 columns when the mode has 40; column 41 would start at x =
  // 320, outside the raster.
  if (!on_ || col > layout_.columns) return;
  paint(row, col);
  ++generation_;
}

void GraphicsScreen::screenCleared() {
  if (!on_) return;
  // Cells alone would miss the lines below the grid, such as the last 5 of 480.
  raster_.fill(0);
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= layout_.columns; ++col) paint(row, col);
  ++generation_;
}

void GraphicsScreen::screenScrolled() {
  if (!on_) return;
  // The pixels of rows 2..25 move up one text row, drawings with them; row 25
  // comes in blank.
  const int h = layout_.cellHeight, w = raster_.width();
  // Lines below the grid stay where they are during a scroll.
  const int bottom = std::min(raster_.height(), TextScreen::kRows * h);
  // Copying from the top down is what lets this work in place: line y + h is read before it is
  // overwritten.
  for (int y = 0; y + h < bottom; ++y)
    for (int x = 0; x < w; ++x) raster_.set(x, y, static_cast<uint8_t>(raster_.get(x, y + h)));
  // The copy leaves row 25's old pixels in place; painting its cells covers them.
  for (int col = 1; col <= layout_.columns; ++col) paint(TextScreen::kRows, col);
  ++generation_;
}

}  // namespace pc
