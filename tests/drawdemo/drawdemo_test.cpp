#include "drawdemo/drawdemo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/drawdemo/pixel_hash.h"
#include "tests/support/golden.h"

namespace pc {
std::ostream& operator<<(std::ostream& o, DrawEngine::Point p) {
  return o << "(" << p.x << "," << p.y << ")";
}
}  // namespace pc

namespace {

using testing_support::rowUtf8;
using Point = pc::DrawEngine::Point;

constexpr uint16_t modeSet(std::initializer_list<int> modes) {
  uint16_t bits = 0;
  for (int m : modes) bits = static_cast<uint16_t>(bits | (1u << m));
  return bits;
}

// Adapters of our own besides the PC's: one whose best mode is 8, and one
// with both 9 and 10, to show which the lesson prefers.
const pc::Adapter kEga200{"ega-200", modeSet({1, 2, 7, 8}), false};
const pc::Adapter kNineAndTen{"nine-and-ten", modeSet({9, 10}), false};

const pc::Adapter& adapter(std::string_view name) {
  const pc::Adapter* a = pc::findAdapter(name);
  if (!a) throw std::invalid_argument(std::string(name));
  return *a;
}

// The lesson's PC: a scripted device, the adapter given.
struct DemoPc {
  explicit DemoPc(const pc::Adapter& a) { pc.setAdapter(a); }
  explicit DemoPc(std::string_view name) : DemoPc(adapter(name)) {}
  pc::ScriptedDevice device;
  pc::Pc pc{device};

  const pc::TextScreen& screen() const { return pc.screen(); }
  int mode() const { return pc.graphics().on() ? pc.graphics().mode().mode : 0; }
  const pc::Raster& raster() const { return pc.graphics().raster(); }
  const pc::DrawEngine& drawState() const { return pc.drawState(); }
};

// How a run of the lesson ended.
enum class End { kProgramExit, kReturned, kScriptEnded };

End runLesson(DemoPc& rig) {
  try {
    drawdemo::runDrawdemo(rig.pc, "");
    return End::kReturned;
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
    return End::kProgramExit;
  } catch (const pc::ScriptEnded&) {
    return End::kScriptEnded;
  }
}

// Returns through the first `n` statement waits; the run stops at wait n + 1.
// Waits 1 to 21 are those of steps 1 to 21; wait 22 is the "END" of step 23.
void pressReturn(DemoPc& rig, int n) {
  for (int i = 0; i < n; ++i) rig.device.type(pc::keys::kReturn);
}

std::string statementRow(const DemoPc& rig) {
  return rowUtf8(rig.screen(), 24);
}

struct ModeCase {
  const char* name;
  const pc::Adapter* adapter;
  int chosen;
  Point afterStep10;
  const char* y;  // the target row of step 12
};

const ModeCase kModes[] = {
    {"vga", &adapter("vga"), 9, {106, 77}, "245"},
    {"ega_mono", &adapter("ega-mono"), 10, {106, 84}, "245"},
    {"nine_and_ten", &kNineAndTen, 10, {106, 84}, "245"},
    {"ega_200", &kEga200, 8, {106, 44}, "140"},
    {"cga", &adapter("cga"), 2, {106, 44}, "140"},
    {"hercules", &adapter("hercules"), 2, {106, 80}, "245"},
};

TEST(DrawdemoLesson, EachModeDrawsTheSameLessonWithItsOwnAspect) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    {
      DemoPc rig(*c.adapter);
      pressReturn(rig, 10);
      ASSERT_EQ(runLesson(rig), End::kScriptEnded);
      EXPECT_EQ(rig.mode(), c.chosen);
      EXPECT_EQ(rig.drawState().point(), c.afterStep10);
      EXPECT_EQ(rig.raster().get(c.afterStep10.x, c.afterStep10.y), rig.drawState().color());
    }
    {
      DemoPc rig(*c.adapter);
      pressReturn(rig, 11);  // at step 12's wait
      ASSERT_EQ(runLesson(rig), End::kScriptEnded);
      const std::string y = c.y;
      std::string rule = "--- Va al punto 300," + y + ", senza disegnare: ";
      rule += std::string(79 - rule.size(), '-');
      EXPECT_EQ(rowUtf8(rig.screen(), 22), rule);
      EXPECT_EQ(statementRow(rig), "    DRAW \"BM300," + y + "\"");
    }
    {
      DemoPc rig(*c.adapter);
      pressReturn(rig, 21);  // at the "END" wait, after the animation
      ASSERT_EQ(runLesson(rig), End::kScriptEnded);
      EXPECT_EQ(rig.drawState().point(), (Point{200, 155}));
      EXPECT_EQ(rig.drawState().scale(), 4);
      EXPECT_EQ(rig.drawState().angle(), 0);
      EXPECT_EQ(statementRow(rig), "    END");
    }
  }
}

TEST(DrawdemoLesson, Step12TargetsTheRowThatTheScreenHas) {
  // Re-run to the wait after step 12's drawing: the point is the target.
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    DemoPc rig(*c.adapter);
    pressReturn(rig, 12);
    ASSERT_EQ(runLesson(rig), End::kScriptEnded);
    EXPECT_EQ(rig.drawState().point(), (Point{300, std::atoi(c.y)}));
  }
}

// The screen at a wait, text and attributes, as golden files: the rules,
// the caption set into row 22, the statement from column 5, the prompt.
TEST(DrawdemoLesson, CaptionAndStatementRows) {
  struct Wait {
    int step;
    const char* golden;
    size_t statementLength;
  };
  const Wait waits[] = {
      {1, "drawdemo_step01", 11},
      {16, "drawdemo_step16", 58},
      {21, "drawdemo_step21", 53},
  };
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.golden);
    DemoPc rig("vga");
    pressReturn(rig, w.step - 1);
    ASSERT_EQ(runLesson(rig), End::kScriptEnded);
    std::string statement = statementRow(rig);
    ASSERT_GE(statement.size(), 4u);
    EXPECT_EQ(statement.size() - 4, w.statementLength) << statement;
    EXPECT_EQ(rig.screen().rowText(25).substr(51, 28), "(Return continua, Esc esce)-");
    EXPECT_GOLDEN(rig.screen(), w.golden);
  }
}

TEST(DrawdemoKeys, EscAtAWaitEndsTheLessonInTextMode) {
  for (int wait : {1, 6, 11, 22}) {  // 22: the "END" of step 23
    SCOPED_TRACE(wait);
    DemoPc rig("ega");
    pressReturn(rig, wait - 1);
    rig.device.type(pc::keys::kEsc);
    ASSERT_EQ(runLesson(rig), End::kProgramExit);
    EXPECT_EQ(rig.mode(), 0);
    EXPECT_FALSE(rig.device.graphicsOn());
    EXPECT_EQ(rig.screen().columns(), 80);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowUtf8(rig.screen(), row), "") << row;
    EXPECT_EQ(rig.device.beeps(), 0);
  }
  // Nothing is drawn after the Esc: at wait 3 the point is where step 2
  // left it, 150 right and 70 up-left of the centre.
  DemoPc rig("ega");
  pressReturn(rig, 2);
  rig.device.type(pc::keys::kEsc);
  ASSERT_EQ(runLesson(rig), End::kProgramExit);
  EXPECT_EQ(rig.drawState().point(), (Point{400, 105}));
}

TEST(DrawdemoKeys, ReturnAtEndEndsTheProgramLikeEsc) {
  DemoPc rig("vga");
  pressReturn(rig, 22);
  ASSERT_EQ(runLesson(rig), End::kProgramExit);
  EXPECT_EQ(rig.mode(), 0);
  EXPECT_EQ(rig.drawState().point(), (Point{200, 155}));
}

TEST(DrawdemoKeys, OtherKeysAtAWaitBeepAndTheWaitGoesOn) {
  DemoPc rig("vga");
  rig.device.type(pc::keys::f(1))
      .type(pc::keys::kUp)
      .type(pc::keys::kAltF10)
      .type(pc::Key::character('x'))
      .type(pc::keys::kTab)
      .type(pc::keys::kReturn);
  ASSERT_EQ(runLesson(rig), End::kScriptEnded);  // at step 2's wait
  EXPECT_EQ(rig.device.beeps(), 5);
  EXPECT_EQ(rig.drawState().point(), (Point{470, 175}));  // step 1 drew once, after Return
  EXPECT_EQ(statementRow(rig), "    DRAW \"H70\"");
}

TEST(DrawdemoKeys, KeysTypedWhileDrawingAreDiscarded) {
  DemoPc rig("vga");
  // Return ends wait 1; the Esc and the x behind it come during step 1's
  // drawing, and a key arrives during step 2's caption pause.
  rig.device.type({pc::keys::kReturn, pc::keys::kEsc, pc::Key::character('x')});
  rig.device.typeAt(500, pc::keys::kEsc);
  ASSERT_EQ(runLesson(rig), End::kScriptEnded);  // waiting at step 2, not ended
  EXPECT_EQ(rig.device.beeps(), 0);
  EXPECT_EQ(rig.drawState().point(), (Point{470, 175}));  // step 1 alone has drawn
  EXPECT_NE(rowUtf8(rig.screen(), 22).find("verso l'alto a sinistra"), std::string::npos);
}

TEST(DrawdemoLesson, Step6BlanksTheDrawingAreaOnly) {
  DemoPc rig("vga");
  pressReturn(rig, 6);  // at step 7's wait: the CLS of step 6 is done
  ASSERT_EQ(runLesson(rig), End::kScriptEnded);
  const pc::Raster& r = rig.raster();
  const int areaBottom = 21 * rig.pc.graphics().layout().cellHeight;
  int lit = 0;
  for (int y = 0; y < areaBottom; ++y)
    for (int x = 0; x < r.width(); ++x) lit += r.get(x, y) != 0;
  EXPECT_EQ(lit, 0);
  // The point stays where step 5 left it: 50 right of and 120 below (0,0).
  EXPECT_EQ(rig.drawState().point(), (Point{50, 120}));
}

// Every wait of the lesson, and the no-graphics prompt, blocks in the device
// until a key comes: a timed wait would wake the program every tick.
TEST(DrawdemoKeys, WaitsWithoutWakingUp) {
  const struct {
    const char* adapter;
    int returns;  // the Returns that end the run
    End end;
  } cases[] = {
      {"vga", 22, End::kProgramExit},
      {"mda", 1, End::kReturned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    DemoPc rig(c.adapter);
    rig.device.type(pc::Key::character('x')).type(pc::keys::f(1));
    pressReturn(rig, c.returns);
    ASSERT_EQ(runLesson(rig), c.end);
    EXPECT_TRUE(rig.device.scriptDone());
    EXPECT_EQ(rig.device.waits(), c.returns + 2);
    EXPECT_EQ(rig.device.timedWaits(), 0);
  }
}

// A text-only adapter, and a VGA with no display to show graphics on.
TEST(DrawdemoNoGraphics, SaysSoAndWaitsForReturnAlone) {
  for (bool display : {true, false}) {
    SCOPED_TRACE(display ? "mda" : "vga without a display");
    DemoPc rig(display ? "mda" : "vga");
    if (!display) rig.device.noDisplay();
    rig.device.type(pc::keys::kEsc)
        .type(pc::Key::character('x'))
        .type(pc::keys::f(2))
        .type(pc::keys::kReturn);
    ASSERT_EQ(runLesson(rig), End::kReturned);
    EXPECT_EQ(rig.mode(), 0);
    EXPECT_FALSE(rig.device.graphicsOn());
    EXPECT_EQ(rig.device.beeps(), 1);  // the notice's own beep, none for the keys
    EXPECT_TRUE(rig.device.scriptDone());
    EXPECT_GOLDEN(rig.screen(), "drawdemo_no_graphics");
  }
  DemoPc stopped("mda");
  stopped.device.type(pc::keys::kEsc);
  EXPECT_EQ(runLesson(stopped), End::kScriptEnded);  // Esc did not end it
}

// The picture at the "END" wait, per mode, as a golden file: its size, a
// hash of every pixel and a thumbnail (one character per 8 x 8 block:
// "#" where any pixel is lit) to see what changed.
std::string picture(const pc::Raster& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << " " << std::hex << drawdemo_test::pixelHash(r)
      << std::dec << "\n";
  for (int by = 0; by < r.height(); by += 8) {
    std::string line;
    for (int bx = 0; bx < r.width(); bx += 8) {
      bool lit = false;
      for (int y = by; y < by + 8 && !lit; ++y)
        for (int x = bx; x < bx + 8 && !lit; ++x) lit = r.get(x, y) > 0;
      line += lit ? '#' : ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
  return out.str();
}

::testing::AssertionResult matchesPictureGolden(const pc::Raster& r, const std::string& name) {
  const std::string path = std::string(NAVO_GOLDEN_DIR) + "/" + name + ".txt";
  const std::string actual = picture(r);
  const char* update = std::getenv("NAVO_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path << "\n" << actual;
  std::stringstream want;
  want << in.rdbuf();
  if (want.str() == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "picture differs from " << path << "; got:\n" << actual;
}

TEST(DrawdemoLesson, FinalPictureOfEachMode) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    DemoPc rig(*c.adapter);
    pressReturn(rig, 21);
    ASSERT_EQ(runLesson(rig), End::kScriptEnded);
    EXPECT_TRUE(matchesPictureGolden(rig.raster(), std::string("drawdemo_picture_") + c.name));
  }
}

}  // namespace
