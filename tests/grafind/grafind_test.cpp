#include "grafind/grafind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/support/golden.h"

namespace {

using testing_support::rowUtf8;

// Grafind's PC: a scripted device, the adapter named.
struct ProbePc {
  explicit ProbePc(std::string_view name) {
    const pc::Adapter* a = pc::findAdapter(name);
    EXPECT_NE(a, nullptr) << name;
    if (a) pc.setAdapter(*a);
  }
  pc::ScriptedDevice device;
  pc::Pc pc{device};
  const pc::TextScreen& screen() const { return pc.screen(); }
};

// Runs Grafind to its end; false when the script ran out first.
bool runToEnd(ProbePc& rig) {
  try {
    EXPECT_EQ(grafind::runGrafind(rig.pc, ""), 0);
    return true;
  } catch (const pc::ScriptEnded&) {
    return false;
  }
}

TEST(GrafindReport, EachAdapterListsItsModesHighestFirst) {
  struct AdapterCase {
    const char* adapter;
    std::vector<int> rows;  // mode numbers of the table, top down
  };
  const AdapterCase cases[] = {
      {"vga", {12, 11, 9, 8, 7, 2, 1}},
      {"ega", {9, 8, 7, 2, 1}},
      {"ega-mono", {10}},
      {"cga", {2, 1}},
      {"hercules", {2}},
      {"mda", {}},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    ProbePc rig(c.adapter);
    rig.device.type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_FALSE(rig.pc.graphics().on());
    EXPECT_FALSE(rig.device.graphicsOn());
    std::vector<int> rows;
    for (int r = 10; r <= 25; ++r) {
      std::string t = rig.screen().rowText(r);
      if (t.substr(0, 3) == "   " && t[3] == ' ' && t[4] >= '0' && t[4] <= '9')
        rows.push_back(std::stoi(t.substr(4, 3)));
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_GOLDEN(rig.screen(), std::string("grafind_") + c.adapter);
  }
}

TEST(GrafindReport, HerculesAndColourModeTwoAreToldApart) {
  struct Two {
    const char* adapter;
    const char* row;
  };
  const Two cases[] = {
      {"hercules", "    2      720   348     Hercules, 2 colori"},
      {"cga", "    2      640   200     CGA alta risoluzione, 2 colori"},
  };
  for (const Two& c : cases) {
    SCOPED_TRACE(c.adapter);
    ProbePc rig(c.adapter);
    rig.device.type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_EQ(rowUtf8(rig.screen(), 10), c.row);
  }
}

// No adapter grants such a mode, so the report is given a probe by hand.
TEST(GrafindReport, AModeOutsideTheTableIsListedAsUnknown) {
  grafind::Probe p;
  p.anyFound = true;
  p.available[13] = true, p.maxX[13] = 799, p.maxY[13] = 599;
  p.available[5] = true, p.maxX[5] = 0, p.maxY[5] = 2047;
  ProbePc rig("vga");
  grafind::showReport(rig.pc, p);
  EXPECT_EQ(rowUtf8(rig.screen(), 10), "    13     800   600     (non conosciuto da Grafind)");
  EXPECT_EQ(rowUtf8(rig.screen(), 11), "    5      1     2048    (non conosciuto da Grafind)");
  EXPECT_EQ(rowUtf8(rig.screen(), 12), "");
}

// Halving finds the last valid column and row of any size up to 2048;
// beyond that it stops at 2047.
TEST(GrafindMeasure, HalvingFindsTheLargestValidCoordinate) {
  struct Size {
    int pixels, largest;
  };
  const Size sizes[] = {
      {1, 0},       {2, 1},       {3, 2},       {200, 199},   {348, 347},
      {640, 639},   {720, 719},   {1023, 1022}, {1024, 1023}, {1025, 1024},
      {2047, 2046}, {2048, 2047}, {2049, 2047}, {5000, 2047},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.pixels);
    int reads = 0;
    int largest = grafind::largestValidCoordinate([&](int v) {
      ++reads;
      return v >= 0 && v < s.pixels;
    });
    EXPECT_EQ(largest, s.largest);
    EXPECT_EQ(reads, 12);  // eleven while halving, one to correct
  }
}

// Each granted mode measured on the screen itself.
TEST(GrafindMeasure, EachModeOnTheScreenMeasuresItsOwnSize) {
  struct Mode {
    const char* adapter;
    int mode, maxX, maxY;
  };
  const Mode modes[] = {
      {"vga", 1, 319, 199},  {"vga", 2, 639, 199},       {"vga", 7, 319, 199},
      {"vga", 8, 639, 199},  {"vga", 9, 639, 349},       {"vga", 11, 639, 479},
      {"vga", 12, 639, 479}, {"ega-mono", 10, 639, 349}, {"hercules", 2, 719, 347},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(std::string(m.adapter) + " mode " + std::to_string(m.mode));
    ProbePc rig(m.adapter);
    ASSERT_TRUE(rig.pc.screenMode(m.mode));
    int maxX = -1, maxY = -1;
    grafind::measureMode(rig.pc, maxX, maxY);
    EXPECT_EQ(maxX, m.maxX);
    EXPECT_EQ(maxY, m.maxY);
  }
}

TEST(GrafindPrompt, OnlyReturnEndsAndKeysOfTheProbeAreDiscarded) {
  {
    ProbePc rig("ega");
    rig.device.type(pc::keys::kEsc)
        .type(pc::Key::character('x'))
        .type(pc::keys::f(1))
        .type(pc::keys::kUp)
        .type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_EQ(rig.device.beeps(), 0);
    EXPECT_TRUE(rig.device.scriptDone());
  }
  {
    ProbePc rig("ega");
    rig.device.type(pc::keys::kEsc);
    EXPECT_FALSE(runToEnd(rig));  // Esc does not end it
    EXPECT_NE(rowUtf8(rig.screen(), 16).find("- Premi Return per continuare:"), std::string::npos)
        << rowUtf8(rig.screen(), 16);
  }
  {
    // A Return typed before the prompt, while the modes are probed, is lost.
    ProbePc rig("vga");
    rig.device.typeAhead({pc::keys::kReturn});
    EXPECT_FALSE(runToEnd(rig));
  }
}

// The prompt blocks in the device until a key comes, however many keys
// come that do not end it: a timed wait would wake the program every tick.
TEST(GrafindPrompt, WaitsWithoutWakingUp) {
  for (const char* adapter : {"vga", "mda"}) {
    SCOPED_TRACE(adapter);
    ProbePc rig(adapter);
    rig.device.type(pc::Key::character('x')).type(pc::keys::f(1)).type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_TRUE(rig.device.scriptDone());
    EXPECT_EQ(rig.device.waits(), 3);
    EXPECT_EQ(rig.device.timedWaits(), 0);
  }
}

TEST(GrafindReport, NoModeGivesTheSingleSentence) {
  ProbePc rig("mda");
  rig.device.type(pc::keys::kReturn);
  ASSERT_TRUE(runToEnd(rig));
  EXPECT_EQ(rowUtf8(rig.screen(), 6),
            "Su questo computer non trovo alcun modo grafico disponibile.");
  EXPECT_EQ(rowUtf8(rig.screen(), 7), "");
  EXPECT_EQ(rowUtf8(rig.screen(), 8), "- Premi Return per continuare:");
}

}  // namespace
