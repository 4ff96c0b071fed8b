#include "platform/window/monitor.h"

#include <algorithm>

namespace pc {
namespace {

// Rounded division by the sum of one window pixel's weights, without a
// divide instruction for each channel of each pixel: floor(x / d) is
// (x * m) >> shift for every x below 2^bits, with m = ceil(2^shift / d)
// and shift = bits + ceil(log2 d) (Granlund and Montgomery).
class Divider {
 public:
  explicit Divider(uint32_t d) : half_(d / 2) {
    int logD = 0;
    while ((uint64_t{1} << logD) < d) ++logD;
    int bits = 0;  // the sums stay below 256 d
    while ((uint64_t{1} << bits) < uint64_t{256} * d) ++bits;
    shift_ = bits + logD;
    m_ = ((uint64_t{1} << shift_) + d - 1) / d;
  }
  uint8_t operator()(uint32_t sum) const {
    return uint8_t(((uint64_t{sum} + half_) * m_) >> shift_);
  }

 private:
  uint32_t half_;
  int shift_ = 0;
  uint64_t m_ = 1;
};

}  // namespace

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

bool cellAt(const Glass& glass, int rows, int columns, int x, int y, int* row, int* column) {
  if (glass.width <= 0 || glass.height <= 0) return false;
  const int64_t dx = x - glass.x, dy = y - glass.y;
  if (dx < 0 || dy < 0 || dx >= glass.width || dy >= glass.height) return false;
  *column = static_cast<int>(dx * columns / glass.width) + 1;
  *row = static_cast<int>(dy * rows / glass.height) + 1;
  return true;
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

const Monitor::Row& Monitor::across(const Raster& picture, const Palette& palette, int j) {
  Row& row = rows_[size_t(j) % rows_.size()];
  if (row.picture == j) return row;
  row.picture = j;
  const int m = across_.m;
  row.sums.resize(size_t(m));
  row.pixels.resize(size_t(m));
  const uint32_t ny = uint32_t(down_.n);
  const Divider divide(uint32_t(across_.n) * ny);
  const uint8_t* line = picture.pixels().data() + size_t(j) * picture.width();
  for (int gx = 0; gx < m; ++gx) {
    const int x0 = across_.first[gx], nx = across_.count[gx];
    if (nx == 1) {
      row.sums[size_t(gx)] = wholeSum_[line[x0] & 15];
      row.pixels[size_t(gx)] = whole_[line[x0] & 15];
      continue;
    }
    const uint32_t* wx = &across_.weight[size_t(across_.start[gx])];
    Sum s;
    for (int i = 0; i < nx; ++i) {
      const Rgb c = palette[line[x0 + i] & 15];
      s.r += wx[i] * c.r, s.g += wx[i] * c.g, s.b += wx[i] * c.b;
    }
    row.sums[size_t(gx)] = s;
    // As the sums of a window pixel inside this picture row would give it.
    row.pixels[size_t(gx)] = windowPixel(Rgb{divide(s.r * ny), divide(s.g * ny), divide(s.b * ny)});
  }
  return row;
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
  const int most = *std::max_element(down_.count.begin(), down_.count.end());
  for (int c = 0; c < 16; ++c) {
    const uint32_t n = uint32_t(pw);
    wholeSum_[c] = Sum{n * palette[c].r, n * palette[c].g, n * palette[c].b};
    whole_[c] = windowPixel(palette[c]);
  }
  rows_.resize(size_t(most) + 1);
  for (Row& r : rows_) r.picture = -1;  // the picture is new: nothing kept holds
  taps_.resize(size_t(most));
  const Divider divide(uint32_t(pw) * uint32_t(ph));  // the weights of one window pixel

  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + size_t(y) * pitch;
    const int gy = y - g.y;
    if (gy < 0 || gy >= g.height) {
      std::fill_n(row, width, kBlack);
      continue;
    }
    std::fill_n(row, g.x, kBlack);
    std::fill_n(row + g.x + g.width, width - g.x - g.width, kBlack);
    uint32_t* out = row + g.x;
    const int y0 = down_.first[gy], ny = down_.count[gy];
    if (ny == 1) {  // inside one picture row
      const Row& r = across(picture, palette, y0);
      std::copy(r.pixels.begin(), r.pixels.end(), out);
      continue;
    }
    const uint32_t* wy = &down_.weight[size_t(down_.start[gy])];
    // Consecutive picture rows, fewer than the rows kept: none pushes out another.
    for (int j = 0; j < ny; ++j) taps_[size_t(j)] = &across(picture, palette, y0 + j);
    for (int gx = 0; gx < g.width; ++gx) {
      const Sum& top = taps_[0]->sums[size_t(gx)];
      int same = 1;
      while (same < ny && taps_[size_t(same)]->sums[size_t(gx)] == top) ++same;
      if (same == ny) {  // the rows it covers agree here (black, most often)
        out[gx] = taps_[0]->pixels[size_t(gx)];
        continue;
      }
      uint32_t r = 0, gr = 0, b = 0;
      for (int k = 0; k < ny; ++k) {
        const Sum& sum = taps_[size_t(k)]->sums[size_t(gx)];
        r += wy[k] * sum.r, gr += wy[k] * sum.g, b += wy[k] * sum.b;
      }
      out[gx] = windowPixel(Rgb{divide(r), divide(gr), divide(b)});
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
