#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace pc {
namespace {

constexpr long kMaxNumber = 32767;  // the PC's integers
constexpr int64_t kMaxCoordinate = 32767;
constexpr long kMaxPaintColor = 9999;  // P takes any colour up to this

// Quarter pixels to the pixel they fall in, halves rounded up.
int toPixel(int64_t q) {
  return static_cast<int>((q + 2) >> 2);
}

// Cosines of whole degrees are not exact in binary: cos 60 comes out a hair
// above 0.5 and cos 120 a hair above -0.5, which would round a half one way
// at 60 degrees and the other way at 120. Snapping first keeps halves
// symmetric (they round away from zero).
long roundUnits(double v) {
  return std::lround(std::nearbyint(v * 1e6) / 1e6);
}

void cosSin(int degrees, double& c, double& s) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      c = 1, s = 0;
      return;
    case 90:
      c = 0, s = 1;
      return;
    case 180:
      c = -1, s = 0;
      return;
    case 270:
      c = 0, s = -1;
      return;
  }
  double a = degrees * std::numbers::pi / 180.0;
  c = std::cos(a);
  s = std::sin(a);
}

void line(Raster& r, int x0, int y0, int x1, int y1, uint8_t c) {
  // Wholly beyond one edge: no pixel of it is on the screen. Spares the
  // walk along long lines far outside.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= r.width() && x1 >= r.width()) ||
      (y0 >= r.height() && y1 >= r.height()))
    return;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    r.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// Every pixel 4-connected to the start that is neither of the boundary
// colour nor already of the fill colour becomes the fill colour: a solid
// fill stops at both, as GW-BASIC's does.
void paint(Raster& r, int x, int y, uint8_t fill, int boundary) {
  auto open = [&](int px, int py) {
    int v = r.get(px, py);
    return v >= 0 && v != boundary && v != fill;
  };
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (open(left - 1, sy)) --left;
    while (open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) r.set(px, sy, fill);
    for (int ny : {sy - 1, sy + 1}) {
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool o = open(px, ny);
        if (o && !inRun) seeds.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
}

}  // namespace

// One DRAW string being run: the parser and the commands it calls.
class DrawEngine::Run {
 public:
  Run(DrawEngine& e, Raster& r, std::string_view s) : e_(e), r_(r), s_(s) {}

  bool all() {
    for (;;) {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ',' || s_[i_] == ';')) ++i_;
      if (i_ == s_.size()) return true;
      commandAt_ = i_;
      if (!command()) return false;
    }
  }
  size_t commandAt() const { return commandAt_; }
  bool blankPending() const { return noDraw_; }
  bool comeBackPending() const { return comeBack_; }

 private:
  char upper(char c) const { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
  void skipBlanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  bool atSign() {
    skipBlanks();
    return i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-');
  }

  // A number with an optional sign; false when there are no digits or the
  // value leaves the PC's integer range. Blanks between digits are skipped
  // ("R1 0" is R10); a blank after the sign is not, as in GW-BASIC.
  bool number(long& v) {
    skipBlanks();
    bool negative = false;
    size_t start = i_;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) negative = s_[i_++] == '-';
    long n = 0;
    bool digits = false;
    for (;;) {
      if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') break;
      n = n * 10 + (s_[i_++] - '0');
      digits = true;
      if (n > kMaxNumber + 1) return false;
      size_t next = i_;
      while (next < s_.size() && s_[next] == ' ') ++next;
      if (next < s_.size() && s_[next] >= '0' && s_[next] <= '9') i_ = next;
    }
    if (!digits) {
      i_ = start;
      return false;
    }
    if (n > kMaxNumber + (negative ? 1 : 0)) return false;
    v = negative ? -n : n;
    return true;
  }
  // "=" brings a variable's value in GW-BASIC; there are none here, so it
  // counts as a number that cannot be read.
  bool hasNumber() {
    skipBlanks();
    return i_ < s_.size() &&
           ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '+' || s_[i_] == '-' || s_[i_] == '=');
  }
  // TA, A and C: a number left out before ";" is 0 ("TA;" is TA0).
  bool numberOrZero(long& v) {
    skipBlanks();
    if (i_ < s_.size() && s_[i_] == ';') {
      v = 0;
      return true;
    }
    return number(v);
  }
  bool numberIn(long lo, long hi, long& v) { return number(v) && v >= lo && v <= hi; }

  bool command() {
    char c = upper(s_[i_++]);
    long n = 1;
    switch (c) {
      case 'B':
        noDraw_ = true;
        return true;
      case 'N':
        comeBack_ = true;
        return true;
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H':
        if (hasNumber() && !number(n)) return false;
        return direction(c, n);
      case 'M':
        return moveTo();
      case 'T':
        if (i_ >= s_.size() || upper(s_[i_]) != 'A') return false;
        ++i_;
        if (!numberOrZero(n) || n < -360 || n > 360) return false;
        e_.angle_ = static_cast<int>(n);
        return true;
      case 'A':
        if (!numberOrZero(n) || n < 0 || n > 3) return false;
        e_.angle_ = static_cast<int>(n * 90);
        return true;
      case 'S':
        if (!numberIn(1, 255, n)) return false;
        e_.scale_ = static_cast<int>(n);
        return true;
      case 'C':
        if (!numberOrZero(n) || n < 0 || n > e_.mode_.colors - 1) return false;
        e_.color_ = static_cast<int>(n);
        return true;
      case 'P': {
        long fill, boundary;
        if (!numberIn(0, kMaxPaintColor, fill)) return false;
        skipBlanks();
        if (i_ >= s_.size() || s_[i_] != ',') return false;
        ++i_;
        if (!numberIn(0, kMaxPaintColor, boundary)) return false;
        paintHere(fill, boundary);
        return true;
      }
      default:
        return false;
    }
  }

  // A colour past the mode's is its highest, as GW-BASIC takes it. A fill
  // that can start (on the screen, off the boundary) leaves its colour as
  // the drawing colour, even where the start is already of that colour and
  // nothing changes.
  void paintHere(long fill, long boundary) {
    const long top = e_.mode_.colors - 1;
    const auto f = static_cast<uint8_t>(std::min(fill, top));
    const int b = static_cast<int>(std::min(boundary, top));
    const int x = toPixel(e_.qx_), y = toPixel(e_.qy_);
    const int v = r_.get(x, y);
    if (v < 0 || v == b) return;
    e_.color_ = f;
    paint(r_, x, y, f, b);
  }

  bool direction(char c, long n) {
    long dx = 0, dy = 0;
    switch (c) {
      case 'U':
        dy = -n;
        break;
      case 'D':
        dy = n;
        break;
      case 'L':
        dx = -n;
        break;
      case 'R':
        dx = n;
        break;
      case 'E':
        dx = n, dy = -n;
        break;
      case 'F':
        dx = n, dy = n;
        break;
      case 'G':
        dx = -n, dy = n;
        break;
      case 'H':
        dx = -n, dy = -n;
        break;
    }
    return relative(dx, dy);
  }

  bool moveTo() {
    bool rel = atSign();
    long x, y;
    if (!number(x)) return false;
    skipBlanks();
    if (i_ >= s_.size() || s_[i_] != ',') return false;
    ++i_;
    if (!number(y)) return false;
    if (rel) return relative(x, y);
    return go(int64_t{x} * 4, int64_t{y} * 4);
  }

  // A move in units, turned by the angle and scaled.
  bool relative(long dx, long dy) {
    long ux = dx, uy = dy;
    if (e_.angle_ != 0) {
      double c, s;
      cosSin(e_.angle_, c, s);
      const double r = e_.mode_.aspect;
      ux = roundUnits(dx * c + dy * s / r);
      uy = roundUnits(dy * c - dx * s * r);
    }
    return go(e_.qx_ + int64_t{ux} * e_.scale_, e_.qy_ + int64_t{uy} * e_.scale_);
  }

  bool go(int64_t qx, int64_t qy) {
    bool noDraw = noDraw_, comeBack = comeBack_;
    noDraw_ = comeBack_ = false;
    if (std::llabs(qx) > kMaxCoordinate * 4 || std::llabs(qy) > kMaxCoordinate * 4) return false;
    if (!noDraw)
      line(r_, toPixel(e_.qx_), toPixel(e_.qy_), toPixel(qx), toPixel(qy),
           static_cast<uint8_t>(e_.color_));
    if (!comeBack) e_.qx_ = qx, e_.qy_ = qy;
    return true;
  }

  DrawEngine& e_;
  Raster& r_;
  std::string_view s_;
  size_t i_ = 0;
  size_t commandAt_ = 0;  // where the command being run begins
  bool noDraw_ = false, comeBack_ = false;
};

void DrawEngine::modeSelected(const ModeInfo& mode) {
  mode_ = mode;
  haveMode_ = mode.mode != 0 && mode.width > 0 && mode.height > 0;
  qx_ = int64_t{mode.width / 2} * 4;
  qy_ = int64_t{mode.height / 2} * 4;
  color_ = mode.colors > 0 ? mode.colors - 1 : 0;
}

bool DrawEngine::draw(std::string_view commands, Raster& raster) {
  pendingBlank_ = pendingComeBack_ = false;
  failedAt_ = 0;
  if (!haveMode_ || raster.width() != mode_.width || raster.height() != mode_.height) return false;
  Run run(*this, raster, commands);
  const bool ok = run.all();
  failedAt_ = ok ? DrawState::kRanToEnd : run.commandAt();
  pendingBlank_ = run.blankPending();
  pendingComeBack_ = run.comeBackPending();
  return ok;
}

DrawState DrawEngine::state() const {
  const Point p = point();
  return {p.x, p.y, angle_, scale_, color_, pendingBlank_, pendingComeBack_, failedAt_};
}

DrawEngine::Point DrawEngine::point() const {
  return {toPixel(qx_), toPixel(qy_)};
}

}  // namespace pc
