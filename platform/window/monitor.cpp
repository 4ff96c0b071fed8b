#include "platform/window/monitor.h"

#include <algorithm>

namespace pc {

Glass glassIn(int width, int height) {
  Glass g;
  if (width <= 0 || height <= 0) return g;
  if (width * 3 >= height * 4) {  // wider than 4:3: bars left and right
    g.height = height;
    g.width = (height * 4 + 1) / 3;  // rounded to the nearest pixel
  } else {
    g.width = width;
    g.height = (width * 3 + 2) / 4;
  }
  g.x = (width - g.width) / 2;
  g.y = (height - g.height) / 2;
  return g;
}

// Lengths in units in which a window pixel is n long and a picture pixel m:
// window pixel i covers [i n, i n + n), picture pixel j covers [j m, j m + m).
void Monitor::spread(Spread& s, int n, int m) {
  if (s.n == n && s.m == m) return;
  s.n = n, s.m = m;
  s.first.assign(size_t(m), 0);
  s.count.assign(size_t(m), 0);
  s.start.assign(size_t(m), 0);
  s.weight.clear();
  for (int i = 0; i < m; ++i) {
    const long lo = long(i) * n, hi = lo + n;
    const int j0 = int(lo / m), j1 = int((hi - 1) / m);
    s.first[i] = j0;
    s.count[i] = j1 - j0 + 1;
    s.start[i] = int(s.weight.size());
    for (int j = j0; j <= j1; ++j)
      s.weight.push_back(uint32_t(std::min(hi, long(j + 1) * m) - std::max(lo, long(j) * m)));
  }
}

void Monitor::show(const Raster& picture, const Palette& palette, int width, int height,
                   uint32_t* pixels, int pitch) {
  constexpr uint32_t kBlack = windowPixel(Rgb{});
  const Glass g = glassIn(width, height);
  const int pw = picture.width(), ph = picture.height();
  if (pw <= 0 || ph <= 0 || g.width <= 0) {
    for (int y = 0; y < height; ++y) std::fill_n(pixels + size_t(y) * pitch, width, kBlack);
    return;
  }
  spread(across_, pw, g.width);
  spread(down_, ph, g.height);
  uint32_t whole[16];
  for (int c = 0; c < 16; ++c) whole[c] = windowPixel(palette[c]);
  const uint32_t total = uint32_t(pw) * uint32_t(ph);  // the weights of one window pixel
  const uint8_t* src = picture.pixels().data();

  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + size_t(y) * pitch;
    const int gy = y - g.y;
    if (gy < 0 || gy >= g.height) {
      std::fill_n(row, width, kBlack);
      continue;
    }
    std::fill_n(row, g.x, kBlack);
    std::fill_n(row + g.x + g.width, width - g.x - g.width, kBlack);
    const int y0 = down_.first[gy], ny = down_.count[gy];
    const uint32_t* wy = &down_.weight[size_t(down_.start[gy])];
    uint32_t* out = row + g.x;
    for (int gx = 0; gx < g.width; ++gx) {
      const int x0 = across_.first[gx], nx = across_.count[gx];
      if (nx == 1 && ny == 1) {  // inside one picture pixel
        out[gx] = whole[src[size_t(y0) * pw + x0] & 15];
        continue;
      }
      const uint32_t* wx = &across_.weight[size_t(across_.start[gx])];
      uint32_t r = 0, gr = 0, b = 0;
      for (int j = 0; j < ny; ++j) {
        const uint8_t* line = src + size_t(y0 + j) * pw + x0;
        for (int i = 0; i < nx; ++i) {
          const Rgb c = palette[line[i] & 15];
          const uint32_t w = wx[i] * wy[j];
          r += w * c.r, gr += w * c.g, b += w * c.b;
        }
      }
      out[gx] = windowPixel(Rgb{uint8_t((r + total / 2) / total), uint8_t((gr + total / 2) / total),
                                uint8_t((b + total / 2) / total)});
    }
  }
}

std::vector<uint32_t> monitorPixels(const Raster& picture, const Palette& palette, int width,
                                    int height) {
  std::vector<uint32_t> px(size_t(std::max(width, 0)) * std::max(height, 0));
  Monitor().show(picture, palette, width, height, px.data(), width);
  return px;
}

}  // namespace pc
