#include "grafind/grafind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/drawdemo/graphics_rig.h"
#include "tests/support/golden.h"

namespace {

using testing_support::GraphicsRig;
using testing_support::rowUtf8;

// Runs Grafind to its end; false when the script ran out first.
bool runToEnd(GraphicsRig& rig) {
  try {
    EXPECT_EQ(grafind::runGrafind(rig, ""), 0);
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
    GraphicsRig rig(c.adapter);
    rig.device().type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    std::vector<int> expectedAsked;
    for (int m = 1; m <= 15; ++m) expectedAsked.push_back(m);
    expectedAsked.push_back(0);
    EXPECT_EQ(rig.modesAsked(), expectedAsked);
    EXPECT_EQ(rig.mode(), 0);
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
    GraphicsRig rig(c.adapter);
    rig.device().type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_EQ(rowUtf8(rig.screen(), 10), c.row);
  }
}

TEST(GrafindReport, AModeOutsideTheTableIsListedAsUnknown) {
  GraphicsRig rig(std::vector<pc::ModeInfo>{{13, 800, 600, 16, 1.0, 80}, {5, 1, 2048, 2, 1.0, 80}});
  rig.device().type(pc::keys::kReturn);
  ASSERT_TRUE(runToEnd(rig));
  EXPECT_EQ(rowUtf8(rig.screen(), 10), "    13     800   600     (non conosciuto da Grafind)");
  EXPECT_EQ(rowUtf8(rig.screen(), 11), "    5      1     2048    (non conosciuto da Grafind)");
}

// Halving finds the last valid column and row of any size up to 2048;
// beyond that it stops at 2047.
TEST(GrafindMeasure, HalvingFindsTheLargestValidCoordinate) {
  struct Size {
    int width, height, maxX, maxY;
  };
  const Size sizes[] = {
      {1, 1, 0, 0},
      {2, 3, 1, 2},
      {640, 200, 639, 199},
      {720, 348, 719, 347},
      {1023, 1025, 1022, 1024},
      {1024, 1536, 1023, 1535},
      {2047, 2048, 2046, 2047},
      {2049, 4000, 2047, 2047},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    GraphicsRig rig(std::vector<pc::ModeInfo>{{3, s.width, s.height, 2, 1.0, 80}});
    ASSERT_TRUE(rig.screenMode(3));
    int maxX = -1, maxY = -1;
    grafind::measureMode(rig, maxX, maxY);
    EXPECT_EQ(maxX, s.maxX);
    EXPECT_EQ(maxY, s.maxY);
  }
}

TEST(GrafindPrompt, OnlyReturnEndsAndKeysOfTheProbeAreDiscarded) {
  {
    GraphicsRig rig("ega");
    rig.device()
        .type(pc::keys::kEsc)
        .type(pc::Key::character('x'))
        .type(pc::keys::f(1))
        .type(pc::keys::kUp)
        .type(pc::keys::kReturn);
    ASSERT_TRUE(runToEnd(rig));
    EXPECT_EQ(rig.device().beeps(), 0);
    EXPECT_TRUE(rig.device().scriptDone());
  }
  {
    GraphicsRig rig("ega");
    rig.device().type(pc::keys::kEsc);
    EXPECT_FALSE(runToEnd(rig));  // Esc does not end it
    EXPECT_NE(rowUtf8(rig.screen(), 16).find("- Premi Return per continuare:"), std::string::npos)
        << rowUtf8(rig.screen(), 16);
  }
  {
    // A Return typed before the prompt, while the modes are probed, is lost.
    GraphicsRig rig("vga");
    rig.device().typeAhead({pc::keys::kReturn});
    EXPECT_FALSE(runToEnd(rig));
  }
}

TEST(GrafindReport, NoModeGivesTheSingleSentence) {
  GraphicsRig rig("mda");
  rig.device().type(pc::keys::kReturn);
  ASSERT_TRUE(runToEnd(rig));
  EXPECT_EQ(rowUtf8(rig.screen(), 6),
            "Su questo computer non trovo alcun modo grafico disponibile.");
  EXPECT_EQ(rowUtf8(rig.screen(), 7), "");
  EXPECT_EQ(rowUtf8(rig.screen(), 8), "- Premi Return per continuare:");
}

}  // namespace
