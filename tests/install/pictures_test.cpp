// The README's pictures are what the programs show today: the pictures tool
// makes them again in a fresh folder and each must match the committed one
// pixel for pixel, at the window's 4:3. When a screen changes on purpose,
// run scripts/pictures and commit the new pictures.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/png.h"
#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

TEST(Pictures, PicturesAreCurrent) {
  testing_support::TempDir dir;
  std::string out;
  ASSERT_EQ(e2e::runCommand({NAVO_PICTURES_TOOL, dir.path(), NAVO_HYPERTEXTS}, &out), 0) << out;
  for (const char* name :
       {"navo.png", "keycards.png", "drawdemo-vga.png", "drawdemo-cga.png", "grafind.png"}) {
    SCOPED_TRACE(name);
    pc::RgbImage committed, now;
    std::string why;
    ASSERT_TRUE(
        pc::readPng(std::string(NAVO_SOURCE_DIR) + "/docs/pictures/" + name, &committed, &why))
        << why;
    ASSERT_TRUE(pc::readPng(dir.path() + "/" + name, &now, &why)) << why;
    // The window's 4:3, which every screen fills as on the PC's monitor.
    EXPECT_EQ(committed.width * 3, committed.height * 4)
        << committed.width << " x " << committed.height;
    ASSERT_EQ(now.width, committed.width);
    ASSERT_EQ(now.height, committed.height);
    int differ = 0;
    for (size_t i = 0; i < now.px.size(); ++i) differ += !(now.px[i] == committed.px[i]);
    EXPECT_EQ(differ, 0) << "pixels differ: run scripts/pictures and look at the new picture";
  }
}

}  // namespace
