// The PC monitor in a window. Every screen the PC had, text or graphics,
// filled the same 4:3 glass: 640 x 200 pixels were twice as tall as wide,
// 640 x 350 and 720 x 348 taller than wide. So every picture is shown
// stretched to the largest 4:3 rectangle the window holds, centred, the rest
// black, at any window size, a shrunk one too.
//
// Sharp, not blurred: each window pixel takes the colours of the picture
// pixels it covers, weighted by how much of it each one covers. A window
// pixel inside one picture pixel is that pixel's colour exactly; only the
// window pixels that straddle an edge mix the two sides, as a whole-number
// enlargement followed by one smooth step to the window's size would.
//
// Pure computation, no SDL: the window plug-in draws with it, the pictures
// tool makes the README's screenshots with it, and tests check its pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/raster.h"

namespace pc {

// The monitor's glass in a window: where the picture lies, in window pixels.
struct Glass {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Glass&, const Glass&) = default;
};

// The largest 4:3 rectangle in a window of width x height, centred.
Glass glassIn(int width, int height);

// The cell, rows and columns from 1, of a screen of `rows` x `columns`
// cells that window point (x, y) falls in when the screen fills `glass`;
// false off the glass.
bool cellAt(const Glass& glass, int rows, int columns, int x, int y, int* row, int* column);

// A window pixel: 0xFFRRGGBB (SDL's ARGB8888 and, its top byte unused, RGB888).
constexpr uint32_t windowPixel(Rgb c) {
  return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

class Monitor {
 public:
  // Writes every pixel of a window of width x height: the picture on its
  // glass, black around it. `pixels` holds height rows of `pitch` pixels.
  void show(const Raster& picture, const Palette& palette, int width, int height, uint32_t* pixels,
            int pitch);

 private:
  // How one side of the picture, n pixels, spreads over m window pixels:
  // for window pixel i, the picture pixels first[i] .. first[i] + count[i] - 1
  // with their weights (the length of the overlap; they add up to n).
  struct Spread {
    int n = 0, m = 0;
    std::vector<int> first, count, start;  // start: where i's weights begin
    std::vector<uint32_t> weight;
  };
  static void spread(Spread& s, int n, int m);
  // Picture row j spread across the glass: per window pixel the weighted
  // sums of red, green and blue, and the pixel itself for a window row
  // that lies inside that picture row. A few kept, as window rows come in
  // order and each needs only the picture rows it covers.
  struct Sum {
    uint32_t r = 0, g = 0, b = 0;
    friend bool operator==(const Sum&, const Sum&) = default;
  };
  struct Row {
    int picture = -1;
    std::vector<Sum> sums;
    std::vector<uint32_t> pixels;
  };
  const Row& across(const Raster& picture, const Palette& palette, int j);

  Spread across_, down_;
  std::vector<Row> rows_;
  std::vector<const Row*> taps_;
  Sum wholeSum_[16];  // a window pixel inside one picture pixel of colour c, across
  uint32_t whole_[16];
};

// The window as the monitor shows it, row by row: for tests and pictures.
std::vector<uint32_t> monitorPixels(const Raster& picture, const Palette& palette, int width,
                                    int height);

}  // namespace pc
