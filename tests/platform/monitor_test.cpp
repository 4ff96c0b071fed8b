// The monitor's 4:3 glass (platform/window/monitor.h): where a picture lies
// in a window of any shape, that every mode fills the glass (so the DRAW
// lesson's 45-degree line and equilateral triangle look so), that it stays
// sharp, and the window's pixels against golden pictures at two sizes.
// NAVO_UPDATE_GOLDEN=1 writes the golden pictures anew.
#include "platform/window/monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "platform/window/png.h"

namespace {

TEST(MonitorGlass, IsTheLargestCentred4By3RectangleOfAnyWindow) {
  struct Case {
    int width, height;
    pc::Glass glass;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     // 4:3 itself
      {1280, 960, {0, 0, 1280, 960}},   //
      {1000, 600, {100, 0, 800, 600}},  // wider: bars left and right
      {400, 600, {0, 150, 400, 300}},   // taller: bars above and below
      {321, 240, {0, 0, 320, 240}},     // one column left over
      {700, 300, {150, 0, 400, 300}},   // smaller than 1x
      {100, 100, {0, 12, 100, 75}},     //
      {3, 1, {1, 0, 1, 1}},             // 4/3 of a pixel, rounded
      {0, 480, {0, 0, 0, 0}},           // nothing to show
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::glassIn(c.width, c.height), c.glass) << c.width << " x " << c.height;
}

// The picture of a Pc's graphics screen after `commands`.
pc::Raster drawn(const char* adapter, int mode, const std::string& commands, pc::Palette* palette) {
  pc::ScriptedDevice device;
  pc::Pc m(device);
  m.setAdapter(*pc::findAdapter(adapter));
  EXPECT_TRUE(m.screenMode(mode));
  EXPECT_TRUE(m.draw(commands));
  *palette = m.graphics().palette();
  return m.graphics().raster();
}

// The box of the window pixels that are not black.
struct Extent {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  double width() const { return right - left + 1; }
  double height() const { return bottom - top + 1; }
};
Extent litExtent(const std::vector<uint32_t>& px, int width) {
  Extent e;
  for (size_t i = 0; i < px.size(); ++i) {
    if ((px[i] & 0xFFFFFF) == 0) continue;
    const int x = int(i % size_t(width)), y = int(i / size_t(width));
    e.left = std::min(e.left, x), e.right = std::max(e.right, x);
    e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
  }
  return e;
}

// The lesson's step 10 (TA-45 R150) and its triangle (steps 13 and 18, here
// with sides of 200, since DRAW rounds each side to whole pixels before it
// scales, which would blur the measure) as the monitor shows them: 45
// degrees and a height of 0.866 of the base, in every mode whose DRAW
// aspect factor makes square units on a 4:3 monitor, at window shapes that
// letterbox either way and shrink below 1x.
// A click lands in the cell the glass shows under it, bars around it included.
TEST(MonitorGlass, APointFallsInTheCellShownUnderIt) {
  const struct {
    int width, height, x, y;
    bool on;
    int row, column;
  } cases[] = {
      {640, 480, 0, 0, true, 1, 1},
      {640, 480, 639, 479, true, 25, 80},
      {640, 480, 8, 19, true, 1, 2},  // cells of 8 x 19.2 pixels
      {640, 480, 7, 20, true, 2, 1},
      {1280, 480, 319, 10, false, 0, 0},  // the bar left of a glass 640 wide from x 320
      {1280, 480, 320, 10, true, 1, 1},
      {1280, 480, 959, 470, true, 25, 80},
      {1280, 480, 960, 10, false, 0, 0},
      {640, 960, 100, 239, false, 0, 0},  // the bar above a glass from y 240
      {640, 960, 100, 240, true, 1, 13},
      {-1, 0, 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    int row = 0, column = 0;
    EXPECT_EQ(pc::cellAt(pc::glassIn(c.width, c.height), 25, 80, c.x, c.y, &row, &column), c.on)
        << c.width << " x " << c.height << " at " << c.x << "," << c.y;
    if (c.on) {
      EXPECT_EQ(row, c.row) << c.width << " x " << c.height << " at " << c.x << "," << c.y;
      EXPECT_EQ(column, c.column) << c.width << " x " << c.height << " at " << c.x << "," << c.y;
    }
  }
}

TEST(MonitorGlass, EveryModeFillsTheGlassSoTheLessonsAnglesHold) {
  struct Case {
    const char* adapter;
    int mode;
  };
  const Case modes[] = {{"vga", 9},  {"vga", 1}, {"vga", 7}, {"vga", 8},
                        {"vga", 12}, {"cga", 2}, {"ega", 9}};
  const std::pair<int, int> windows[] = {{1280, 960}, {1000, 600}, {500, 700}};
  for (const Case& c : modes) {
    for (auto [w, h] : windows) {
      SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode) + " in " +
                   std::to_string(w) + " x " + std::to_string(h));
      pc::Palette palette;
      const pc::Raster line = drawn(c.adapter, c.mode, "BM0,0 TA-45 R150", &palette);
      const Extent l = litExtent(pc::monitorPixels(line, palette, w, h), w);
      // The line's own thickness, one picture pixel, is left out of its extent.
      const pc::Glass g = pc::glassIn(w, h);
      const double px = double(g.width) / line.width(), py = double(g.height) / line.height();
      const double degrees =
          std::atan2(l.height() - py, l.width() - px) * 180 / 3.14159265358979323846;
      EXPECT_NEAR(degrees, 45, 1.0);

      const pc::Raster tri =
          drawn(c.adapter, c.mode, "BM20,190 TA0 R200 TA120 R200 TA240 R200 TA0", &palette);
      const Extent t = litExtent(pc::monitorPixels(tri, palette, w, h), w);
      EXPECT_NEAR((t.height() - py) / (t.width() - px), std::sqrt(3.0) / 2, 0.015);
    }
  }
}

// A picture pixel shows as the window pixels it covers; only those on its
// edges mix with a neighbour. 640 x 200 on a 1280 x 960 glass: two window
// columns and 4.8 rows a pixel.
TEST(MonitorGlass, PixelsStaySharp) {
  pc::Raster r(640, 200);
  for (int y = 0; y < 200; ++y) r.set(101, y, 15);  // a one-pixel column
  for (int x = 0; x < 640; ++x) r.set(x, 57, 15);   // a one-pixel row
  const pc::Palette& palette = pc::textPalette();
  const std::vector<uint32_t> px = pc::monitorPixels(r, palette, 1280, 960);
  const uint32_t white = pc::windowPixel(palette[15]), black = pc::windowPixel(palette[0]);
  auto at = [&](int x, int y) { return px[size_t(y) * 1280 + x]; };
  // Across, a whole factor: exactly two white columns, no grey beside them.
  for (int x = 198; x <= 206; ++x) EXPECT_EQ(at(x, 600), x == 202 || x == 203 ? white : black) << x;
  // Down, 4.8 rows: rows 273.6 to 278.4, so rows 274 to 277 white and the
  // two it straddles a grey of 0.4 and 0.4 of white.
  const uint32_t grey = pc::windowPixel(pc::Rgb{102, 102, 102});
  for (int y = 271; y <= 280; ++y) {
    const uint32_t want = y >= 274 && y <= 277 ? white : y == 273 || y == 278 ? grey : black;
    EXPECT_EQ(at(600, y), want) << y;
  }
}

// Golden pictures of the window's pixels: a 640 x 350 picture of every
// colour, lines at every slope and text at two window sizes, one that
// letterboxes and enlarges, one that shrinks below 1x.
pc::Raster goldenPicture() {
  pc::Raster r(640, 350);
  for (int c = 0; c < 16; ++c)
    for (int y = 300; y < 350; ++y)
      for (int x = c * 40; x < c * 40 + 40; ++x) r.set(x, y, uint8_t(c));
  for (int i = 0; i < 280; ++i) {
    r.set(i, i, 15);
    r.set(300 + i, 140 + i / 2, 14);
    r.set(620, i, 12);
  }
  pc::ModeInfo mode9{9, 640, 350, 16, 0.73, 80};
  const pc::CellLayout layout = pc::layoutFor(mode9);
  const std::string text = "Va al punto 300,245, senza disegnare: \xC9\xCD\xBB \x82";
  for (size_t i = 0; i < text.size(); ++i)
    pc::paintCell(r, layout, 2, int(i) + 30, uint8_t(text[i]), 7, 1);
  return r;
}

TEST(MonitorGlass, WindowPixelsMatchTheGoldenPictures) {
  const pc::Raster picture = goldenPicture();
  const char* update = std::getenv("NAVO_UPDATE_GOLDEN");
  for (auto [w, h] : {std::pair{1000, 600}, std::pair{500, 450}}) {
    const std::string path = std::string(NAVO_GOLDEN_DIR) + "/monitor_" + std::to_string(w) + "x" +
                             std::to_string(h) + ".png";
    SCOPED_TRACE(path);
    const std::vector<uint32_t> px = pc::monitorPixels(picture, pc::textPalette(), w, h);
    if (update && *update && std::string(update) != "0") {
      ASSERT_TRUE(pc::writePng(path, w, h, px.data(), nullptr));
      continue;
    }
    pc::RgbImage golden;
    std::string why;
    ASSERT_TRUE(pc::readPng(path, &golden, &why)) << why;
    ASSERT_EQ(golden.width, w);
    ASSERT_EQ(golden.height, h);
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pc::windowPixel(golden.at(x, y)) != px[size_t(y) * w + x] && ++differ <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
