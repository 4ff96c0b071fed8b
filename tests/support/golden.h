// Golden screens: the 25 text rows of a screen and its attribute layer, as a
// readable file under tests/golden/, compared cell by cell. Set
// NAVO_UPDATE_GOLDEN=1 to write the files anew on purpose.
//
// File layout: the text rows between "|" bars (UTF-8 glyphs), then the
// attribute rows, one symbol per cell: "." light grey on black, "i" inverse,
// "h" highlight, other attributes by the letters the legend lines give.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace testing_support {

std::string renderScreen(const pc::TextScreen& screen);

// Compares the screen with tests/golden/<name>.txt.
::testing::AssertionResult matchesGolden(const pc::TextScreen& screen, const std::string& name);

// The row's text as UTF-8, trailing blanks removed: handy for small asserts.
std::string rowUtf8(const pc::TextScreen& screen, int row);

}  // namespace testing_support

#define EXPECT_GOLDEN(screen, name) EXPECT_TRUE(::testing_support::matchesGolden((screen), (name)))
