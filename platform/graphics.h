// The graphics side of the PC: the display adapters and the modes each one
// grants, the colours of each mode, the code page 437 bitmap fonts, and the
// graphics screen itself (the mode in force, its pixels, and the text cells
// painted into those pixels while a graphics mode is on).
//
// Pure data and logic, no device: the Pc owns one GraphicsScreen, keeps it
// listening to its TextScreen, and hands it to the device to show; tests
// read its pixels. Colour numbers live in the Raster; a Palette turns them
// into RGB only at the edge (window, PNG).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/raster.h"
#include "platform/screen.h"

namespace pc {

// ------------------------------------------------------------ adapters

// An emulated display adapter, chosen with --adapter=NAME.
struct Adapter {
  std::string_view name;  // as --adapter= takes it
  uint16_t modes;         // bit m set: graphics mode m is granted
  bool hercules;          // mode 2 is 720 x 348 instead of 640 x 200
};

// The adapter of a PC with no --adapter option.
const Adapter& defaultAdapter();
// nullptr for a name that is not in the table.
const Adapter* findAdapter(std::string_view name);

// The mode as this adapter grants it; nullopt when it does not (modes 3 to 6
// and 13 and above never exist). Mode 0, text, is not a graphics mode.
std::optional<ModeInfo> grantedMode(const Adapter& adapter, int mode);
// A graphics mode as some adapter grants it, told by its number and size
// (mode 2 is 640 x 200, or 720 x 348 on a Hercules card); nullopt for none.
// For a program that can only try a mode and measure the screen it got.
std::optional<ModeInfo> modeOfSize(int mode, int width, int height);

// ------------------------------------------------------------ colours

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};
using Palette = std::array<Rgb, 16>;

// The 16 text colours of a VGA at power-on.
const Palette& textPalette();
// The default colours of a graphics mode: the 16 PC colours for 16-colour
// modes, black/cyan/magenta/white for mode 1, black/white for 2-colour modes,
// and for mode 10 black, grey, bright and bright again (the blinking
// attribute, which shows as bright here). Entries past the mode's colours
// are black.
Palette modePalette(const ModeInfo& mode);

// The colour number a text attribute's foreground or background becomes on
// a graphics screen: itself when the mode has it, else the highest colour
// (light grey text in mode 2 shows in colour 1, as it does on the PC).
int textColorInMode(int color, const ModeInfo& mode);

// ------------------------------------------------------------ fonts

// A code page 437 bitmap font: 256 glyphs of `height` rows of 8 pixels, the
// leftmost pixel in the high bit of each row byte.
struct Font {
  int height;
  const uint8_t* rows;  // 256 * height bytes
  uint8_t row(uint8_t ch, int y) const { return rows[ch * height + y]; }
};
const Font& font8x8();
const Font& font8x14();
const Font& font8x16();

// Box-drawing and block glyphs (176 to 223): their strokes reach the cell's
// edges, so they are carried across any padding the cell adds around the
// font, as a VGA does with its ninth column.
constexpr bool isBoxGlyph(uint8_t ch) {
  return ch >= 0xB0 && ch <= 0xDF;
}

// ------------------------------------------------------------ text cells

// Where the text grid lies on a screen of pixels and which font it uses.
struct CellLayout {
  int columns = 80;     // 80, or 40 in modes 1 and 7
  int cellWidth = 8;    // pixels
  int cellHeight = 16;  // pixels
  const Font* font = nullptr;
  int fontTop = 0;  // rows of padding above the glyph in its cell; < 0: rows cut
};
// The grid of a graphics mode: cells of 8 pixels (9 on a 720-pixel screen)
// by 8 (200 lines), 14 (350 lines), 13 (the 348 lines of a Hercules screen,
// so that row 25 is whole too: the 8 x 14 font less a row the glyph leaves
// empty) or 19 (480 lines, the 8 x 16 font centred). The grid is always 25
// rows, from the top.
CellLayout layoutFor(const ModeInfo& mode);
// Text mode 0 in a window: 80 x 25 cells of 8 x 16, a 640 x 400 screen.
CellLayout textModeLayout();

// Paints one cell: the glyph in `fg` on `bg` over the whole cell.
void paintCell(Raster& raster, const CellLayout& layout, int row, int col, uint8_t ch, int fg,
               int bg);

// The text screen as pixels of colour numbers 0..15 (attribute colours; bit 7
// of the attribute gives a bright background, as the terminal shows it),
// with the cursor as an underline when it is visible.
Raster renderTextScreen(const TextScreen& screen);

// ------------------------------------------------------------ graphics screen

// The graphics screen of a Pc: which mode is on and its pixels. While a
// graphics mode is on it listens to the text screen and repaints each cell
// written, a blank too, over the whole cell; a clear blanks the whole screen
// and a scroll moves the pixels up one text row.
class GraphicsScreen : public ScreenListener {
 public:
  explicit GraphicsScreen(const TextScreen& text) : text_(text) {}

  // Switches to `mode`: a blank raster of its size. The caller then sets the
  // text grid's columns (which clears the text screen and so the pixels).
  void select(const ModeInfo& mode);
  // Back to text mode 0: no raster.
  void selectText();

  bool on() const { return on_; }
  const ModeInfo& mode() const { return mode_; }
  const CellLayout& layout() const { return layout_; }
  const Palette& palette() const { return palette_; }
  Raster& raster() { return raster_; }
  const Raster& raster() const { return raster_; }

  // Call after changing pixels directly (DRAW): devices redraw on a change.
  void touch() { ++generation_; }
  uint64_t generation() const { return generation_; }

  void cellChanged(int row, int col) override;
  void screenCleared() override;
  void screenScrolled() override;

 private:
  void paint(int row, int col);

  const TextScreen& text_;
  bool on_ = false;
  ModeInfo mode_{};
  CellLayout layout_{};
  Palette palette_{};
  Raster raster_;
  uint64_t generation_ = 0;
};

}  // namespace pc
