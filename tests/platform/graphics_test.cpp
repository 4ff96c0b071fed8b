// The graphics screen of the Pc: which modes each adapter grants, what a
// selection does and leaves alone, pixel reads, and text cells painted into
// the pixels of a graphics screen.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "platform/window/png.h"
#include "tests/support/tempdir.h"

namespace {

struct Size {
  int width, height, colors;
};

// What each adapter grants, as the PC's adapters do: mode number -> size.
struct AdapterCase {
  const char* adapter;
  std::vector<std::pair<int, Size>> granted;
};

const std::vector<AdapterCase> kAdapterCases = {
    {"vga",
     {{1, {320, 200, 4}},
      {2, {640, 200, 2}},
      {7, {320, 200, 16}},
      {8, {640, 200, 16}},
      {9, {640, 350, 16}},
      {11, {640, 480, 2}},
      {12, {640, 480, 16}}}},
    {"ega",
     {{1, {320, 200, 4}},
      {2, {640, 200, 2}},
      {7, {320, 200, 16}},
      {8, {640, 200, 16}},
      {9, {640, 350, 16}}}},
    {"ega-mono", {{10, {640, 350, 4}}}},
    {"cga", {{1, {320, 200, 4}}, {2, {640, 200, 2}}}},
    {"hercules", {{2, {720, 348, 2}}}},
    {"mda", {}},
};

// The size a program measures: the first column and row where the pixel
// read says "outside".
Size measured(pc::Pc& m) {
  Size s{0, 0, 0};
  while (m.pixel(s.width, 0) != -1) ++s.width;
  while (m.pixel(0, s.height) != -1) ++s.height;
  return s;
}

TEST(Adapters, EachGrantsExactlyItsModesAtTheirSizes) {
  for (const AdapterCase& c : kAdapterCases) {
    SCOPED_TRACE(c.adapter);
    const pc::Adapter* a = pc::findAdapter(c.adapter);
    ASSERT_NE(a, nullptr);
    pc::ScriptedDevice dev;
    pc::Pc m(dev);
    m.setAdapter(*a);
    std::set<int> want;
    for (auto& [mode, size] : c.granted) want.insert(mode);
    for (int mode = 1; mode <= 20; ++mode) {
      SCOPED_TRACE(mode);
      const bool ok = m.screenMode(mode);
      EXPECT_EQ(ok, want.count(mode) == 1);
      if (!ok) continue;
      const Size& expect = std::find_if(c.granted.begin(), c.granted.end(), [&](auto& g) {
                             return g.first == mode;
                           })->second;
      Size got = measured(m);
      EXPECT_EQ(got.width, expect.width);
      EXPECT_EQ(got.height, expect.height);
      // A fresh mode's drawing colour is its highest colour number.
      EXPECT_EQ(m.drawState().color(), expect.colors - 1);
    }
    EXPECT_TRUE(m.screenMode(0));  // text is always there
  }
  EXPECT_EQ(pc::findAdapter("svga"), nullptr);
  EXPECT_EQ(pc::defaultAdapter().name, "vga");
}

TEST(Adapters, TextGridIsFortyColumnsOnlyInModesOneAndSeven) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  for (int mode : {1, 2, 7, 8, 9, 11, 12}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(m.screenMode(mode));
    EXPECT_EQ(m.screen().columns(), (mode == 1 || mode == 7) ? 40 : 80);
  }
  ASSERT_TRUE(m.screenMode(0));
  EXPECT_EQ(m.screen().columns(), 80);
}

TEST(ModeSelection, FailureLeavesScreenPixelsAndDrawStateAsTheyWere) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  m.setAdapter(*pc::findAdapter("ega"));
  ASSERT_TRUE(m.screenMode(9));
  ASSERT_TRUE(m.draw("C2 R40"));
  m.printAt(3, 5, "resta");
  const std::vector<uint8_t> before = m.graphics().raster().pixels();
  const auto point = m.drawState().point();
  for (int mode : {3, 4, 5, 6, 10, 11, 12, 13, 255, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(m.screenMode(mode));
    EXPECT_EQ(m.graphics().mode().mode, 9);
    EXPECT_EQ(m.graphics().raster().pixels(), before);
    EXPECT_EQ(m.screen().rowText(3).substr(4, 5), "resta");
    EXPECT_EQ(m.drawState().point(), point);
    EXPECT_EQ(m.drawState().color(), 2);
  }
}

TEST(ModeSelection, SuccessClearsAndResetsPointAndColourButNotAngleOrScale) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  EXPECT_EQ(m.drawState().angle(), 0);  // from program start
  EXPECT_EQ(m.drawState().scale(), 4);
  ASSERT_TRUE(m.screenMode(12));
  ASSERT_TRUE(m.draw("TA30 S8 C3 BM10,10 R5"));
  m.printAt(1, 1, "x");
  ASSERT_TRUE(m.screenMode(8));
  EXPECT_EQ(m.drawState().point(), (pc::DrawEngine::Point{320, 100}));
  EXPECT_EQ(m.drawState().color(), 15);
  EXPECT_EQ(m.drawState().angle(), 30);
  EXPECT_EQ(m.drawState().scale(), 8);
  for (uint8_t p : m.graphics().raster().pixels()) ASSERT_EQ(p, 0);
  EXPECT_EQ(m.screen().at(1, 1).ch, ' ');
}

TEST(ModeSelection, WithoutADisplayEveryGraphicsModeFailsAndTextStays) {
  pc::ScriptedDevice dev;
  dev.noDisplay();
  pc::Pc m(dev);
  m.printAt(2, 2, "testo");
  for (int mode = 1; mode <= 15; ++mode) EXPECT_FALSE(m.screenMode(mode)) << mode;
  EXPECT_EQ(m.screen().rowText(2).substr(1, 5), "testo");
  EXPECT_FALSE(m.draw("R10"));
  EXPECT_EQ(m.pixel(0, 0), -1);
}

TEST(ModeSelection, ModeZeroGivesTextBackToTheDevice) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  ASSERT_TRUE(m.screenMode(9));
  EXPECT_TRUE(dev.graphicsOn());
  m.present();
  EXPECT_EQ(dev.lastMode().mode, 9);
  EXPECT_EQ(dev.lastGraphics().width(), 640);
  ASSERT_TRUE(m.screenMode(0));
  EXPECT_FALSE(dev.graphicsOn());
  EXPECT_EQ(m.pixel(0, 0), -1);
  EXPECT_FALSE(m.draw("R1"));
  m.printAt(1, 1, "ecco");
  m.present();
  EXPECT_EQ(dev.lastFrame().rowText(1).substr(0, 4), "ecco");
}

// A console log beside the graphics window keeps the text written before a
// graphics mode, and nothing of the text written on the graphics screen.
TEST(ModeSelection, TheTextDeviceKeepsOnlyTheTextScreensOwnText) {
  struct LogDevice : pc::ScriptedDevice {
    std::vector<std::string> cleared;
    void beforeClear(const pc::TextScreen& s) override { cleared.push_back(s.rowText(1)); }
    void beforeScroll(const pc::TextScreen& s) override { cleared.push_back(s.rowText(1)); }
  } dev;
  pc::Pc m(dev);
  m.printAt(1, 1, "prima");
  ASSERT_TRUE(m.screenMode(9));
  m.printAt(1, 1, "grafica");
  m.cls();
  m.locate(25, 1);
  m.newLine();
  ASSERT_TRUE(m.screenMode(12));
  ASSERT_TRUE(m.screenMode(0));
  ASSERT_EQ(dev.cleared.size(), 1u);
  EXPECT_EQ(dev.cleared[0].substr(0, 5), "prima");
  m.printAt(1, 1, "dopo");
  ASSERT_TRUE(m.screenMode(0));
  ASSERT_EQ(dev.cleared.size(), 2u);
  EXPECT_EQ(dev.cleared[1].substr(0, 4), "dopo");
}

TEST(PixelRead, MinusOneJustOutsideEachEdge) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  ASSERT_TRUE(m.screenMode(9));
  ASSERT_TRUE(m.draw("BM0,0 C5 R0"));
  EXPECT_EQ(m.pixel(0, 0), 5);
  EXPECT_EQ(m.pixel(639, 349), 0);
  const std::pair<int, int> outside[] = {{-1, 0},    {0, -1},   {640, 0},      {0, 350},
                                         {640, 350}, {2047, 0}, {-2048, -2048}};
  for (auto [x, y] : outside) EXPECT_EQ(m.pixel(x, y), -1) << x << "," << y;
}

TEST(Draw, ReachesTheRasterAndTheDevicePixelExactly) {
  pc::ScriptedDevice dev;
  dev.type(pc::keys::kReturn);
  pc::Pc m(dev);
  ASSERT_TRUE(m.screenMode(2));
  ASSERT_TRUE(m.draw("R10 D3"));  // from the centre (320,100), colour 1
  m.getKey();                     // the frame shown at the wait
  const pc::Raster& shown = dev.lastGraphics();
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.get(x, y) != 0) lit.insert({x, y});
  std::set<std::pair<int, int>> want;
  for (int x = 320; x <= 330; ++x) want.insert({x, 100});
  for (int y = 101; y <= 103; ++y) want.insert({330, y});
  EXPECT_EQ(lit, want);
  EXPECT_EQ(shown.get(330, 103), 1);
}

// --------------------------------------------------------- text cells

// The pixels of a cell, row by row: '#' colour fg, '.' colour 0, '?' another.
std::vector<std::string> cellPixels(const pc::GraphicsScreen& g, int row, int col, int fg) {
  const pc::CellLayout& l = g.layout();
  std::vector<std::string> out;
  for (int y = 0; y < l.cellHeight; ++y) {
    std::string s;
    for (int x = 0; x < l.cellWidth; ++x) {
      int p = g.raster().get((col - 1) * l.cellWidth + x, (row - 1) * l.cellHeight + y);
      s += p == fg ? '#' : p == -1 ? ' ' : p == 0 ? '.' : '?';
    }
    out.push_back(s);
  }
  return out;
}

struct CellCase {
  const char* adapter;
  int mode;
  int cellWidth, cellHeight;  // pixels
  int textColor;              // colour 7 (light grey) as the mode shows it
};

TEST(TextOnGraphics, EachCharacterRepaintsItsWholeCellAndNothingElse) {
  const CellCase cases[] = {
      {"vga", 1, 8, 8, 3},       {"vga", 2, 8, 8, 1},        {"vga", 7, 8, 8, 7},
      {"vga", 9, 8, 14, 7},      {"ega-mono", 10, 8, 14, 3}, {"vga", 12, 8, 19, 7},
      {"hercules", 2, 9, 13, 1},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    pc::ScriptedDevice dev;
    pc::Pc m(dev);
    m.setAdapter(*pc::findAdapter(c.adapter));
    ASSERT_TRUE(m.screenMode(c.mode));
    const pc::GraphicsScreen& g = m.graphics();
    ASSERT_EQ(g.layout().cellWidth, c.cellWidth);
    ASSERT_EQ(g.layout().cellHeight, c.cellHeight);
    // Paint a solid block in colour 1 over cells (2,2)..(3,4).
    const int x0 = c.cellWidth, y0 = c.cellHeight;
    std::string fill = "C1 BM" + std::to_string(x0) + "," + std::to_string(y0);
    for (int i = 0; i < 2 * c.cellHeight; ++i)
      fill += " R" + std::to_string(3 * c.cellWidth - 1) + " BM" + std::to_string(x0) + "," +
              std::to_string(y0 + i + 1);
    ASSERT_TRUE(m.draw(fill));

    // A blank repaints its cell in the background colour, all of it.
    m.printAt(2, 3, " ");
    for (const std::string& r : cellPixels(g, 2, 3, 0))
      EXPECT_EQ(r.find_first_not_of('#'), std::string::npos) << r;  // '#' = colour 0 here
    // Its neighbours keep the drawing.
    for (auto [row, col] : {std::pair{2, 2}, {2, 4}, {3, 3}})
      for (const std::string& r : cellPixels(g, row, col, 1))
        EXPECT_EQ(r, std::string(c.cellWidth, '#')) << row << "," << col;

    // A character: its glyph in the text colour on colour 0, over the whole
    // cell (a stray pixel of the drawing would count as neither).
    m.printAt(3, 3, "\xCD");  // ═ reaches both side edges of the cell
    std::vector<std::string> px = cellPixels(g, 3, 3, c.textColor);
    int full = 0, empty = 0;
    for (const std::string& r : px) {
      if (r == std::string(c.cellWidth, '#')) ++full;
      if (r == std::string(c.cellWidth, '.')) ++empty;
    }
    EXPECT_EQ(full, 2);
    EXPECT_EQ(empty, c.cellHeight - 2);
  }
}

// Every row of the grid lies whole on the screen, the 25th too: each glyph
// that fits in its cell (all but the box glyphs, which reach the cell's
// edges, and the inverse ones that fill it) keeps every lit pixel of its
// font, in every mode of every adapter. On the Hercules card's 348 lines,
// cells of 14 would cut row 25's last two (a comma read as a full stop).
TEST(TextOnGraphics, AllTwentyFiveRowsAreWholeInEveryMode) {
  for (const AdapterCase& a : kAdapterCases) {
    for (const auto& [mode, size] : a.granted) {
      SCOPED_TRACE(std::string(a.adapter) + " mode " + std::to_string(mode));
      pc::ScriptedDevice dev;
      pc::Pc m(dev);
      m.setAdapter(*pc::findAdapter(a.adapter));
      ASSERT_TRUE(m.screenMode(mode));
      const pc::CellLayout& l = m.graphics().layout();
      EXPECT_LE(25 * l.cellHeight, size.height);
      for (int first = 0; first < 256; first += l.columns) {
        std::string row;
        for (int ch = first; ch < std::min(256, first + l.columns); ++ch) row += char(ch);
        m.locate(25, 1);
        m.print(row);
        for (int i = 0; i < int(row.size()); ++i) {
          const uint8_t ch = uint8_t(row[i]);
          int fontLit = 0, firstRow = -1, lastRow = -1;
          for (int y = 0; y < l.font->height; ++y) {
            const int bits = __builtin_popcount(l.font->row(ch, y));
            fontLit += bits;
            if (bits && firstRow < 0) firstRow = y;
            if (bits) lastRow = y;
          }
          if (pc::isBoxGlyph(ch) || lastRow - firstRow + 1 > l.cellHeight) continue;
          int lit = 0;
          for (int y = 0; y < l.cellHeight; ++y)
            for (int x = 0; x < l.cellWidth; ++x)
              lit += m.pixel(i * l.cellWidth + x, 24 * l.cellHeight + y) > 0;
          EXPECT_EQ(lit, fontLit) << "glyph " << int(ch);
        }
      }
    }
  }
}

TEST(TextOnGraphics, ClearBlanksEverythingAndScrollMovesPixelsUpOneRow) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  ASSERT_TRUE(m.screenMode(8));  // 8 x 8 cells
  ASSERT_TRUE(m.draw("C4 BM100,20 D0"));
  EXPECT_EQ(m.pixel(100, 20), 4);
  m.locate(25, 1);
  m.newLine();  // on the last row: scrolls
  EXPECT_EQ(m.pixel(100, 12), 4);
  EXPECT_EQ(m.pixel(100, 20), 0);
  m.cls();
  for (uint8_t p : m.graphics().raster().pixels()) ASSERT_EQ(p, 0);
  // Below the text grid of a 480-line screen too.
  ASSERT_TRUE(m.screenMode(12));
  ASSERT_TRUE(m.draw("BM5,479 U4"));
  m.cls();
  for (uint8_t p : m.graphics().raster().pixels()) ASSERT_EQ(p, 0);
}

TEST(TextOnGraphics, InverseTextInATwoColourModeIsBlackOnWhite) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  ASSERT_TRUE(m.screenMode(2));
  m.setColor(pc::attr::kInverse);
  m.printAt(1, 1, " ");
  for (const std::string& r : cellPixels(m.graphics(), 1, 1, 1)) EXPECT_EQ(r, "########");
}

// --------------------------------------------------------- colours, PNG

// What a headless run writes: the screen at its own size, each colour
// number in the PC's colour for that mode.
TEST(HeadlessPng, EachModeWritesItsOwnSizeInItsOwnColours) {
  const pc::Rgb black{0, 0, 0}, white{0xFF, 0xFF, 0xFF}, grey{0xAA, 0xAA, 0xAA};
  struct Case {
    const char* adapter;
    int mode;
    int width, height;
    std::vector<pc::Rgb> colours;  // colour 0, 1, ... of the mode
  };
  const Case cases[] = {
      {"vga", 1, 320, 200, {black, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, white}},
      {"vga", 2, 640, 200, {black, white}},
      {"hercules", 2, 720, 348, {black, white}},
      {"ega-mono", 10, 640, 350, {black, grey, white, white}},
      {"vga", 11, 640, 480, {black, white}},
      {"vga",
       12,
       640,
       480,
       {black,
        {0, 0, 0xAA},
        {0, 0xAA, 0},
        {0, 0xAA, 0xAA},
        {0xAA, 0, 0},
        {0xAA, 0, 0xAA},
        {0xAA, 0x55, 0},
        grey,
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        white}},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    pc::ScriptedDevice dev;
    dev.type(pc::keys::kReturn);
    pc::Pc m(dev);
    m.setAdapter(*pc::findAdapter(c.adapter));
    ASSERT_TRUE(m.screenMode(c.mode));
    // Pixel (2n, 0) in colour n.
    for (size_t n = 1; n < c.colours.size(); ++n)
      ASSERT_TRUE(m.draw("C" + std::to_string(n) + " BM" + std::to_string(2 * n) + ",0 R0"));
    m.getKey();
    const std::string path = dir.path() + "/shot.png";
    std::string why;
    ASSERT_TRUE(pc::writePng(path, dev.lastGraphics(), dev.lastPalette(), &why)) << why;
    pc::RgbImage img;
    ASSERT_TRUE(pc::readPng(path, &img, &why)) << why;
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    for (size_t n = 0; n < c.colours.size(); ++n)
      EXPECT_EQ(img.at(2 * int(n), 0), c.colours[n]) << n;
    EXPECT_EQ(img.at(1, 0), black);
  }
  std::string why;
  EXPECT_FALSE(pc::writePng(dir.path() + "/no/such/folder/x.png", pc::Raster(2, 2),
                            pc::textPalette(), &why));
  EXPECT_NE(why.find("no/such/folder"), std::string::npos);
  // A device that takes no more (a full disk): the failure is reported.
  if (access("/dev/full", W_OK) == 0) {
    why.clear();
    EXPECT_FALSE(pc::writePng("/dev/full", pc::Raster(640, 480), pc::textPalette(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(access("/dev/full", F_OK), 0);
  }
  EXPECT_FALSE(pc::readPng(dir.path() + "/shot.txt", nullptr, &why));
  dir.write("notpng.png", "not a picture");
  pc::RgbImage img;
  EXPECT_FALSE(pc::readPng(dir.path() + "/notpng.png", &img, &why));
}

// The window's F12 makes a new picture: a name taken by a file, a link (to a
// file or to one not there yet) or a FIFO is never written nor followed, and
// says EEXIST, so that the next number is tried.
TEST(HeadlessPng, ANewPictureNeverWritesWhatStandsAtItsName) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  dir.write("old.png", "an earlier picture");
  dir.write("target", "someone's file");
  ASSERT_EQ(::symlink((d + "/target").c_str(), (d + "/link.png").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/made-through-link").c_str(), (d + "/dangling.png").c_str()), 0);
  ASSERT_EQ(::mkfifo((d + "/fifo.png").c_str(), 0644), 0);
  const pc::Raster picture(4, 3);
  for (const char* name : {"old.png", "link.png", "dangling.png", "fifo.png"}) {
    errno = 0;
    std::string why;
    EXPECT_FALSE(pc::writeNewPng(d + "/" + name, picture, pc::textPalette(), &why)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(dir.read("old.png"), "an earlier picture");
  EXPECT_EQ(dir.read("target"), "someone's file");
  EXPECT_NE(::access((d + "/made-through-link").c_str(), F_OK), 0);
  std::string why;
  ASSERT_TRUE(pc::writeNewPng(d + "/new.png", picture, pc::textPalette(), &why)) << why;
  pc::RgbImage img;
  ASSERT_TRUE(pc::readPng(d + "/new.png", &img, &why)) << why;
  EXPECT_EQ(img.width, 4);
  EXPECT_EQ(img.height, 3);
}

// --------------------------------------------------------- fonts

struct FontCase {
  const char* name;
  const pc::Font& font;
};

TEST(Fonts, EveryGlyphIsThereAndBoxStrokesReachTheCellEdges) {
  const FontCase fonts[] = {
      {"8x8", pc::font8x8()}, {"8x14", pc::font8x14()}, {"8x16", pc::font8x16()}};
  for (const FontCase& f : fonts) {
    SCOPED_TRACE(f.name);
    auto ink = [&](uint8_t ch) {
      int n = 0;
      for (int y = 0; y < f.font.height; ++y) n += __builtin_popcount(f.font.row(ch, y));
      return n;
    };
    // A glyph missing from the source would come out blank.
    for (int ch = 0; ch < 256; ++ch) {
      const bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
      EXPECT_EQ(ink(static_cast<uint8_t>(ch)) == 0, blank) << "byte " << ch;
    }
    auto glyph = [&](uint8_t ch) {
      return std::vector<uint8_t>(&f.font.rows[ch * f.font.height],
                                  &f.font.rows[(ch + 1) * f.font.height]);
    };
    // Bytes reach glyphs through Unicode, not by position in the source font:
    // there byte 0xE9 would be é and 0xE1 would be á, here they are Θ and ß.
    EXPECT_NE(glyph(0xE9), glyph(0x82));
    EXPECT_NE(glyph(0xE1), glyph(0xA0));
    // Strokes of the frame glyphs meet the edges they must meet.
    auto fullRows = [&](uint8_t ch) {
      int n = 0;
      for (int y = 0; y < f.font.height; ++y) n += f.font.row(ch, y) == 0xFF;
      return n;
    };
    EXPECT_EQ(fullRows(0xCD), 2);  // ═
    EXPECT_EQ(fullRows(0xC4), 1);  // ─
    auto fullColumns = [&](uint8_t ch) {
      int n = 0;
      for (int x = 0; x < 8; ++x) {
        bool all = true;
        for (int y = 0; y < f.font.height; ++y) all = all && ((f.font.row(ch, y) >> (7 - x)) & 1);
        n += all;
      }
      return n;
    };
    EXPECT_GE(fullColumns(0xB3), 1);                                               // │
    EXPECT_EQ(fullColumns(0xBA), 2);                                               // ║
    for (int y = 0; y < f.font.height; ++y) EXPECT_EQ(f.font.row(0xDB, y), 0xFF);  // █
    // ╔ reaches the right edge and the bottom edge, not the left one or the top.
    int rightEdge = 0, leftEdge = 0;
    for (int y = 0; y < f.font.height; ++y) {
      rightEdge += f.font.row(0xC9, y) & 1;
      leftEdge += f.font.row(0xC9, y) >> 7;
    }
    EXPECT_EQ(rightEdge, 2);
    EXPECT_EQ(leftEdge, 0);
    EXPECT_EQ(f.font.row(0xC9, 0), 0);
    EXPECT_NE(f.font.row(0xC9, f.font.height - 1), 0);
  }
}

TEST(TextScreenPicture, GlyphsColoursAndCursor) {
  pc::TextScreen s;
  s.setColor(0x1E);  // yellow on blue
  s.setCursor(1, 1);
  s.write("\xC4");
  s.setColor(0x87);  // bit 7: a bright background
  s.setCursor(2, 2);
  s.write(" ");
  s.setCursor(5, 10);
  s.setCursorVisible(true);
  pc::Raster r = pc::renderTextScreen(s);
  ASSERT_EQ(r.width(), 640);
  ASSERT_EQ(r.height(), 400);
  std::set<int> colours;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) colours.insert(r.get(x, y));
  EXPECT_EQ(colours, (std::set<int>{1, 14}));
  EXPECT_EQ(r.get(8, 0), 0);  // the next cell is untouched normal black
  EXPECT_EQ(r.get(8 + 3, 16 + 3), 8);
  // The underline cursor: two scan lines near the cell's bottom, colour 7.
  int under = 0;
  for (int y = 0; y < 16; ++y) under += r.get(9 * 8 + 4, 4 * 16 + y) == 7;
  EXPECT_EQ(under, 2);
  s.setCursorVisible(false);
  EXPECT_EQ(pc::renderTextScreen(s).get(9 * 8 + 4, 4 * 16 + 13), 0);
}

}  // namespace
