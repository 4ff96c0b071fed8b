// PNG files of a screen at its own resolution: one pixel a pixel, the colour
// numbers turned into RGB by the screen's palette. Written by the window's
// F12 and by tests; read back by tests. Also of a window's pixels, for the
// README's pictures and the monitor's golden pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/raster.h"

namespace pc {

// Writes `raster` as an 8-bit RGB PNG. False, with a one-line reason in
// *why, when the file cannot be written.
bool writePng(const std::string& path, const Raster& raster, const Palette& palette,
              std::string* why);
// As writePng, into a new file only: nothing that stands at the path (an
// earlier picture, a link, a FIFO) is ever written or followed; false with
// errno EEXIST when the path is taken.
bool writeNewPng(const std::string& path, const Raster& raster, const Palette& palette,
                 std::string* why);
// Writes width x height pixels 0x..RRGGBB, row by row (a window as the
// monitor shows it, monitor.h).
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels,
              std::string* why);

// A PNG read back as RGB pixels, row by row from the top.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> px;
  Rgb at(int x, int y) const { return px[size_t(y) * width + x]; }
};
// False, with *why, when the file is missing or is not a PNG.
bool readPng(const std::string& path, RgbImage* image, std::string* why);

}  // namespace pc
