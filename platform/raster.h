// The pixels of a graphics screen and the facts of its mode. Shared by the
// graphics screen, the DRAW interpreter and the devices that show them.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// One graphics mode as an adapter grants it.
struct ModeInfo {
  int mode = 0;          // the SCREEN number
  int width = 0;         // pixels
  int height = 0;        // pixels
  int colors = 0;        // colour numbers 0 .. colors - 1
  double aspect = 1.0;   // DRAW's aspect factor r
  int textColumns = 80;  // the text grid is textColumns x 25
};

// Colour numbers of a graphics screen, one byte a pixel, (0,0) top left.
class Raster {
 public:
  Raster() = default;
  Raster(int width, int height) : width_(width), height_(height), px_(size_t(width) * height, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // -1 outside.
  int get(int x, int y) const { return inside(x, y) ? px_[size_t(y) * width_ + x] : -1; }
  // Ignored outside: lines are clipped to the screen without error.
  void set(int x, int y, uint8_t c) {
    if (inside(x, y)) px_[size_t(y) * width_ + x] = c;
  }
  void fill(uint8_t c) { px_.assign(px_.size(), c); }
  const std::vector<uint8_t>& pixels() const { return px_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> px_;
};

}  // namespace pc
