#include "platform/draw.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pc {
// Found by argument-dependent lookup, so failures print the point.
std::ostream& operator<<(std::ostream& o, DrawEngine::Point p) {
  return o << "(" << p.x << "," << p.y << ")";
}
}  // namespace pc

namespace {

using Point = pc::DrawEngine::Point;

// The modes whose aspect factors DRAW uses.
const pc::ModeInfo kCga320{1, 320, 200, 4, 5.0 / 6.0, 40};
const pc::ModeInfo kCga640{2, 640, 200, 2, 5.0 / 12.0, 80};
const pc::ModeInfo kEga640{8, 640, 200, 16, 5.0 / 12.0, 80};
const pc::ModeInfo kEga350{9, 640, 350, 16, 0.73, 80};
const pc::ModeInfo kEgaMono{10, 640, 350, 4, 0.7933, 80};
const pc::ModeInfo kHercules{2, 720, 348, 2, 0.75, 80};
const pc::ModeInfo kVga480{12, 640, 480, 16, 1.0, 80};

struct Screen {
  explicit Screen(const pc::ModeInfo& m) : raster(m.width, m.height) { engine.modeSelected(m); }
  bool draw(std::string_view s) { return engine.draw(s, raster); }
  int lit() const {
    int n = 0;
    for (uint8_t p : raster.pixels()) n += p != 0;
    return n;
  }
  pc::Raster raster;
  pc::DrawEngine engine;
};

struct Case {
  const pc::ModeInfo* mode;
  const char* commands;
  Point end;
  std::vector<Point> lit;  // pixels that must be lit, in `color`
  int litCount;            // how many pixels are lit in all; -1: exactly `lit`
  int color = 15;
};

void check(const Case& c) {
  SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode->mode) + " " +
               std::to_string(c.mode->width) + "x" + std::to_string(c.mode->height) + ": \"" +
               c.commands + "\"");
  Screen s(*c.mode);
  ASSERT_TRUE(s.draw(c.commands));
  EXPECT_EQ(s.engine.point(), c.end);
  for (Point p : c.lit) EXPECT_EQ(s.raster.get(p.x, p.y), c.color) << "pixel " << p;
  EXPECT_EQ(s.lit(), c.litCount < 0 ? int(c.lit.size()) : c.litCount);
}

// Every command from (30,30) on the 640 x 200 screen (r = 5/12), colour 15.
TEST(DrawCommands, MovesPrefixesAngleScaleColour) {
  const Case cases[] = {
      {&kEga640, "BM30,30 U2", {30, 28}, {{30, 30}, {30, 29}, {30, 28}}, -1},
      {&kEga640, "BM30,30 D2", {30, 32}, {{30, 30}, {30, 31}, {30, 32}}, -1},
      {&kEga640, "BM30,30 L2", {28, 30}, {{30, 30}, {29, 30}, {28, 30}}, -1},
      {&kEga640, "BM30,30 R2", {32, 30}, {{30, 30}, {31, 30}, {32, 30}}, -1},
      {&kEga640, "BM30,30 E2", {32, 28}, {{30, 30}, {31, 29}, {32, 28}}, -1},
      {&kEga640, "BM30,30 F2", {32, 32}, {{30, 30}, {31, 31}, {32, 32}}, -1},
      {&kEga640, "BM30,30 G2", {28, 32}, {{30, 30}, {29, 31}, {28, 32}}, -1},
      {&kEga640, "BM30,30 H2", {28, 28}, {{30, 30}, {29, 29}, {28, 28}}, -1},
      {&kEga640, "bm30,30 h2", {28, 28}, {{30, 30}, {29, 29}, {28, 28}}, -1},
      {&kEga640, "BM30,30 U", {30, 29}, {{30, 30}, {30, 29}}, -1},
      {&kEga640, "BM30,30 R0", {30, 30}, {{30, 30}}, -1},
      {&kEga640,
       "BM30,30 R2;D2, L2 U2",
       {30, 30},
       {{30, 30}, {31, 30}, {32, 30}, {32, 31}, {32, 32}, {31, 32}, {30, 32}, {30, 31}},
       -1},
      // Absolute and relative M.
      {&kEga640, "BM30,30 M32,33", {32, 33}, {{30, 30}, {31, 31}, {31, 32}, {32, 33}}, -1},
      {&kEga640, "BM30,30 M+2,-2", {32, 28}, {{30, 30}, {31, 29}, {32, 28}}, -1},
      {&kEga640, "BM30,30 M-2,+2", {28, 32}, {{30, 30}, {29, 31}, {28, 32}}, -1},
      {&kEga640, "BM30,30 M -2 , 2", {28, 32}, {{30, 30}, {29, 31}, {28, 32}}, -1},
      // B draws nothing, N comes back; both together do neither.
      {&kEga640, "BM30,30 BR5", {35, 30}, {}, -1},
      {&kEga640, "BM30,30 NR2", {30, 30}, {{30, 30}, {31, 30}, {32, 30}}, -1},
      {&kEga640, "BM30,30 NM+2,2", {30, 30}, {{30, 30}, {31, 31}, {32, 32}}, -1},
      {&kEga640, "BM30,30 NBR5", {30, 30}, {}, -1},
      // Angles: a quarter turn counterclockwise takes right to up, shortened by r.
      {&kEga640, "BM30,30 TA90 R12", {30, 25}, {{30, 30}, {30, 25}}, 6},
      {&kEga640, "BM30,30 A1 R12", {30, 25}, {{30, 30}, {30, 25}}, 6},
      {&kEga640, "BM30,30 TA90 M+12,0", {30, 25}, {{30, 30}, {30, 25}}, 6},
      {&kEga640, "BM30,30 TA90 U10", {6, 30}, {{30, 30}, {6, 30}}, 25},
      {&kEga640, "BM30,30 A2 R3", {27, 30}, {{30, 30}, {27, 30}}, 4},
      {&kEga640, "BM30,30 A3 R12", {30, 35}, {{30, 30}, {30, 35}}, 6},
      {&kEga640, "BM30,30 TA-360 R3", {33, 30}, {{30, 30}, {33, 30}}, 4},
      // Absolute M ignores angle and scale.
      {&kEga640, "TA45 S8 BM30,30 M40,30", {40, 30}, {{30, 30}, {40, 30}}, 11},
      // Scale: a unit is n/4 pixels; fractions add up exactly.
      {&kEga640, "BM30,30 S8 R2", {34, 30}, {{30, 30}, {34, 30}}, 5},
      {&kEga640, "BM30,30 S2 R2", {31, 30}, {{30, 30}, {31, 30}}, -1},
      {&kEga640, "BM30,30 S6 R1 R1", {33, 30}, {{30, 30}, {32, 30}, {33, 30}}, 4},
      {&kEga640, "BM30,30 S6 M+2,-2", {33, 27}, {{30, 30}, {33, 27}}, 4},
      {&kEga640, "BM30,30 S24 R10", {90, 30}, {{30, 30}, {90, 30}}, 61},
      {&kEga640, "BM30,30 C3 R1", {31, 30}, {{30, 30}, {31, 30}}, -1, 3},
      {&kCga320, "BM30,30 R1", {31, 30}, {{30, 30}, {31, 30}}, -1, 3},
  };
  for (const Case& c : cases) check(c);
}

// The line of the lesson, TA-45 R150 from (0,0): 106 across in every mode,
// the drop carrying the mode's aspect factor.
TEST(DrawCommands, SlantedLineCarriesAspectFactor) {
  const Case cases[] = {
      {&kEga640, "BM0,0 TA-45 R150", {106, 44}, {{0, 0}, {106, 44}}, 107},
      {&kCga640, "BM0,0 TA-45 R150", {106, 44}, {{0, 0}, {106, 44}}, 107, 1},
      {&kEga350, "BM0,0 TA-45 R150", {106, 77}, {{0, 0}, {106, 77}}, 107},
      {&kEgaMono, "BM0,0 TA-45 R150", {106, 84}, {{0, 0}, {106, 84}}, 107, 3},
      {&kHercules, "BM0,0 TA-45 R150", {106, 80}, {{0, 0}, {106, 80}}, 107, 1},
      {&kVga480, "BM0,0 TA-45 R150", {106, 106}, {{0, 0}, {53, 53}, {106, 106}}, 107},
      {&kCga320, "BM0,0 TA-45 R150", {106, 88}, {{0, 0}, {106, 88}}, 107, 3},
  };
  for (const Case& c : cases) check(c);
}

// The triangle of the lesson closes at every scale, its apex where the
// rounded, scaled sides put it.
TEST(DrawCommands, TriangleClosesAtScale6And24) {
  const Case cases[] = {
      {&kEga640,
       "BM100,100 TA0 R50 TA120 R50 TA240 R50 TA0",
       {100, 100},
       {{100, 100}, {150, 100}, {125, 82}},
       -1},
      {&kEga640,
       "BM100,100 S6 TA0 R50 TA120 R50 TA240 R50 TA0",
       {100, 100},
       {{100, 100}, {175, 100}, {138, 73}},
       -1},
      {&kEga640,
       "BM100,150 S24 TA0 R50 TA120 R50 TA240 R50 TA0",
       {100, 150},
       {{100, 150}, {400, 150}, {250, 42}},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    Screen s(*c.mode);
    ASSERT_TRUE(s.draw(c.commands));
    EXPECT_EQ(s.engine.point(), c.end);
    EXPECT_EQ(s.engine.angle(), 0);
    for (Point p : c.lit) EXPECT_EQ(s.raster.get(p.x, p.y), 15) << "pixel " << p;
  }
}

TEST(DrawCommands, LinesAreClippedAtEachEdge) {
  const Case cases[] = {
      {&kEga640, "BM2,100 L10", {-8, 100}, {{0, 100}, {1, 100}, {2, 100}}, -1},
      {&kEga640, "BM637,100 R10", {647, 100}, {{637, 100}, {638, 100}, {639, 100}}, -1},
      {&kEga640, "BM100,2 U10", {100, -8}, {{100, 0}, {100, 1}, {100, 2}}, -1},
      {&kEga640, "BM100,197 D10", {100, 207}, {{100, 197}, {100, 198}, {100, 199}}, -1},
      {&kEga640, "BM0,0 BM-50,-50 R20", {-30, -50}, {}, -1},
      {&kEga640, "BM0,50 BL5 R7", {2, 50}, {{0, 50}, {1, 50}, {2, 50}}, -1},
      {&kEga640, "BM0,0 BM-10,100 R700", {690, 100}, {{0, 100}, {639, 100}}, 640},
      {&kEga640, "BM100,250 R50", {150, 250}, {}, -1},
      {&kHercules, "BM719,347 F5", {724, 352}, {{719, 347}}, -1, 1},
  };
  for (const Case& c : cases) check(c);
}

TEST(DrawState, KeptBetweenCallsAndAcrossModeSelection) {
  Screen s(kEga640);
  EXPECT_EQ(s.engine.point(), (Point{320, 100}));
  EXPECT_EQ(s.engine.color(), 15);
  EXPECT_EQ(s.engine.angle(), 0);
  EXPECT_EQ(s.engine.scale(), 4);
  ASSERT_TRUE(s.draw("BM30,30 TA90"));
  ASSERT_TRUE(s.draw("S8 C3"));
  ASSERT_TRUE(s.draw("R6"));  // 6 units at 90 degrees: 2.5 units up, rounded to 3, times 2
  EXPECT_EQ(s.engine.point(), (Point{30, 24}));
  EXPECT_EQ(s.raster.get(30, 24), 3);

  // A new mode: point to the centre, colour to the highest; angle and scale stay.
  pc::Raster r(kEgaMono.width, kEgaMono.height);
  s.engine.modeSelected(kEgaMono);
  EXPECT_EQ(s.engine.point(), (Point{320, 175}));
  EXPECT_EQ(s.engine.color(), 3);
  EXPECT_EQ(s.engine.angle(), 90);
  EXPECT_EQ(s.engine.scale(), 8);
  // The raster must now be the new mode's.
  EXPECT_FALSE(s.engine.draw("R1", s.raster));
  EXPECT_TRUE(s.engine.draw("R1", r));
}

TEST(DrawState, NothingDrawsBeforeAModeIsSelected) {
  pc::DrawEngine e;
  pc::Raster r(640, 200);
  EXPECT_FALSE(e.draw("R1", r));
  EXPECT_EQ(r.get(0, 0), 0);
}

// A malformed string is an illegal function call; what came before the
// faulty command stays drawn and moved.
TEST(DrawErrors, MalformedStringsFailAfterDrawingWhatCameBefore) {
  struct Bad {
    const char* commands;
    Point end;
    int lit;
  };
  const Bad cases[] = {
      {"X", {30, 30}, 0},
      {"R10 Q5", {40, 30}, 11},
      {"TA", {30, 30}, 0},
      {"TA361", {30, 30}, 0},
      {"TA-361", {30, 30}, 0},
      {"T45", {30, 30}, 0},
      {"A4", {30, 30}, 0},
      {"A-1", {30, 30}, 0},
      {"S0", {30, 30}, 0},
      {"S256", {30, 30}, 0},
      {"S", {30, 30}, 0},
      {"C16", {30, 30}, 0},
      {"C", {30, 30}, 0},
      {"C-1", {30, 30}, 0},
      {"M10", {30, 30}, 0},
      {"M10,", {30, 30}, 0},
      {"M,5", {30, 30}, 0},
      {"M+", {30, 30}, 0},
      {"R32768", {30, 30}, 0},
      {"R99999999999999", {30, 30}, 0},
      {"U-", {30, 30}, 0},
      {"P1", {30, 30}, 0},
      {"P10000,1", {30, 30}, 0},
      {"P1,10000", {30, 30}, 0},
      {"P;", {30, 30}, 0},
      {"P2,;", {30, 30}, 0},
      {"S;", {30, 30}, 0},
      {"M;", {30, 30}, 0},
      {"TA-;", {30, 30}, 0},
      {"R- 3", {30, 30}, 0},
      {"T A45", {30, 30}, 0},
      {"U=I;", {30, 30}, 0},
      {"XA$;", {30, 30}, 0},
      {"1R", {30, 30}, 0},
      {"=X;", {30, 30}, 0},
      {"D5 R3 Z", {33, 35}, 9},
      {"\x82", {30, 30}, 0},
      {"S255 R32767 R32767", {30, 30}, 0},  // the point would leave the PC's integers
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(std::string("\"") + b.commands + "\"");
    Screen s(kEga640);
    ASSERT_TRUE(s.draw("BM30,30"));
    EXPECT_FALSE(s.draw(b.commands));
    EXPECT_EQ(s.engine.point(), b.end);
    EXPECT_EQ(s.lit(), b.lit);
    // The engine stays usable.
    EXPECT_TRUE(s.draw("BM0,0 R1"));
  }
}

// Where the DRAW rules leave a choice, the engine does what GW-BASIC does:
// paint, blanks inside numbers, numbers left out before ";". Each case is
// one or more DRAW calls on a fresh screen, then pixels read back.
TEST(DrawAsGwBasic, PaintBlanksAndMissingNumbers) {
  struct Pixel {
    int x, y, color;
  };
  struct GwCase {
    const char* what;
    const pc::ModeInfo* mode;
    std::vector<std::string> calls;
    std::vector<Pixel> pixels;
  };
  const std::string box4 = "C4 BM100,50 R40 D40 L40 U40 ";  // rows 50 to 90
  const std::string box3 = "C3 BM100,50 R40 D40 L40 U40 BM105,55 ";
  const GwCase cases[] = {
      {"a line in the fill colour stops the fill",
       &kEga350,
       {box4 + "C2 BM101,70 R38 BM110,60 P2,4"},
       {{120, 51, 2}, {120, 69, 2}, {120, 70, 2}, {120, 71, 0}, {120, 89, 0}, {120, 90, 4}}},
      {"a start already in the fill colour paints nothing",
       &kEga350,
       {"C2 BM105,55 R10 D10 L10 U10 " + box4 + "BM102,52 P0,4 BM200,60 R10"},
       {{105, 55, 2}, {110, 55, 2}, {115, 60, 2}, {110, 65, 2}, {103, 53, 0}, {205, 60, 0}}},
      {"a fill colour past the mode's is its highest",
       &kCga320,
       {box3 + "P5,3"},
       {{120, 70, 3}, {101, 51, 3}, {139, 89, 3}, {90, 50, 0}}},
      {"so is a boundary colour",
       &kCga320,
       {box3 + "P2,7"},
       {{120, 70, 2}, {100, 50, 3}, {90, 50, 0}}},
      {"the largest colour P takes",
       &kEga350,
       {box4 + "BM110,60 P9999,9999"},
       {{110, 60, 15}, {10, 10, 15}}},
      {"after P the fill colour draws, into the next call too",
       &kEga350,
       {box4 + "BM110,60 P2,4 BM200,60 R10", "BM200,70 R10"},
       {{120, 70, 2}, {205, 60, 2}, {205, 70, 2}}},
      {"a start on the boundary neither paints nor changes the colour",
       &kEga350,
       {box4 + "C3 BM100,50 P2,4 BM200,60 R10"},
       {{120, 70, 0}, {205, 60, 3}}},
      {"blanks inside a number", &kEga640, {"BM30,30 R1 0"}, {{40, 30, 15}, {41, 30, 0}}},
      {"blanks inside both numbers of M",
       &kEga640,
       {"M1 00,2 0 C 1 2 R1"},
       {{320, 100, 15}, {100, 20, 12}, {101, 20, 12}}},
      {"TA; is TA0", &kEga640, {"BM30,30 TA45 TA;R10"}, {{40, 30, 15}}},
      {"A; is A0", &kEga640, {"BM30,30 A1 A;R10"}, {{40, 30, 15}}},
      {"C; is C0", &kEga640, {"BM30,30 C;R10 C15 R1"}, {{35, 30, 0}, {41, 30, 15}}},
      {"a blank may come before the ;", &kEga640, {"BM30,30 TA45 TA ;R10"}, {{40, 30, 15}}},
      {"a move left out before ; is still 1",
       &kEga640,
       {"BM30,30 R;R2"},
       {{33, 30, 15}, {34, 30, 0}}},
  };
  for (const GwCase& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s(*c.mode);
    for (const std::string& call : c.calls) EXPECT_TRUE(s.draw(call)) << call;
    for (const Pixel& p : c.pixels)
      EXPECT_EQ(s.raster.get(p.x, p.y), p.color) << "pixel (" << p.x << "," << p.y << ")";
  }
}

// What a program that shows the pen reads after each string: where it
// failed, and a prefix left waiting at its end (never carried on).
TEST(DrawState, TellsWhereAStringFailedAndWhatWasLeftWaiting) {
  constexpr size_t kEnd = pc::DrawState::kRanToEnd;
  struct Told {
    const char* commands;
    size_t failedAt;
    bool blank, comeBack;
  };
  const Told cases[] = {
      {"R10", kEnd, false, false},      {"R10 Q5", 4, false, false},
      {"  Q", 2, false, false},         {"R1 0 X", 5, false, false},
      {"TA400 R1", 0, false, false},    {"R2 M10,", 3, false, false},
      {"R2 P1,2,", kEnd, false, false}, {"BM10,10 B", kEnd, true, false},
      {"N", kEnd, false, true},         {"NB;", kEnd, true, true},
      {"B C2 Q", 5, true, false},       {"BN R1", kEnd, false, false},
  };
  for (const Told& t : cases) {
    SCOPED_TRACE(std::string("\"") + t.commands + "\"");
    Screen s(kEga640);
    EXPECT_EQ(s.draw(t.commands), t.failedAt == kEnd);
    pc::DrawState st = s.engine.state();
    EXPECT_EQ(st.failedAt, t.failedAt);
    EXPECT_EQ(st.blank, t.blank);
    EXPECT_EQ(st.comeBack, t.comeBack);
    EXPECT_EQ((Point{st.x, st.y}), s.engine.point());
    // The next string starts afresh: no prefix carried, no failure kept.
    ASSERT_TRUE(s.draw("R1"));
    EXPECT_EQ(s.engine.state().failedAt, kEnd);
    EXPECT_FALSE(s.engine.state().blank || s.engine.state().comeBack);
  }
}

TEST(DrawPaint, FillsUpToTheBoundary) {
  const char* box = "C1 BM10,10 R10 D10 L10 U10";
  struct PaintCase {
    const char* then;
    int inside, border, outside;  // colours expected at (15,15), (10,10), (50,50)
    int interiorCount;            // pixels of colour 2 inside the box
  };
  const PaintCase cases[] = {
      {"BM15,15 P2,1", 2, 1, 0, 81},
      {"BM50,50 P2,1", 0, 1, 2, 0},  // outside: the box keeps the paint out
      {"BM10,10 P2,1", 0, 1, 0, 0},  // starting on the boundary paints nothing
      {"BM15,15 P1,1", 1, 1, 0, 0},  // fill in the boundary colour
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.then);
    Screen s(kEga640);
    ASSERT_TRUE(s.draw(box));
    ASSERT_TRUE(s.draw(c.then));
    EXPECT_EQ(s.raster.get(15, 15), c.inside);
    EXPECT_EQ(s.raster.get(10, 10), c.border);
    EXPECT_EQ(s.raster.get(50, 50), c.outside);
    int interior = 0;
    for (int y = 11; y < 20; ++y)
      for (int x = 11; x < 20; ++x) interior += s.raster.get(x, y) == 2;
    EXPECT_EQ(interior, c.interiorCount);
  }
}

}  // namespace

// Under any angle and scale, an N move comes back to its start and a B move
// lights nothing: strings of such moves, made at random, show both.
TEST(DrawPrefixes, ComeBackAndBlankHoldUnderAnyAngleAndScale) {
  const char* moves[] = {"U", "D", "L", "R", "E", "F", "G", "H"};
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    std::string turn = "TA" + std::to_string(int(rng() % 721) - 360) + " S" +
                       std::to_string(1 + rng() % 40) + " BM320,100";
    std::string back, blank;
    Point end{320, 100};
    for (int i = 0; i < 8; ++i) {
      std::string step = std::string(moves[rng() % 8]) + std::to_string(rng() % 200);
      if (rng() % 2)
        step = "M" + std::string(rng() % 2 ? "+" : "-") + std::to_string(rng() % 300) + "," +
               std::to_string(rng() % 300);
      back += " N" + step;
      blank += " B" + step;
    }
    SCOPED_TRACE(turn + back + " /" + blank);
    Screen s(kEga640);
    ASSERT_TRUE(s.draw(turn + back));
    EXPECT_EQ(s.engine.point(), end);
    Screen t(kEga640);
    ASSERT_TRUE(t.draw(turn + blank));
    EXPECT_EQ(t.lit(), 0);
  }
}
