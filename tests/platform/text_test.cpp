#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/run/program.h"

namespace {

TEST(Cp437, GlyphsOfTheBytesTheProgramsUse) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {201, U'╔'}, {205, U'═'},      {187, U'╗'}, {186, U'║'}, {200, U'╚'}, {188, U'╝'},
      {199, U'╟'}, {196, U'─'},      {182, U'╢'}, {24, U'↑'},  {25, U'↓'},  {26, U'→'},
      {27, U'←'},  {130, U'é'},      {1, U'☺'},   {7, U'•'},   {13, U'♪'},  {127, U'⌂'},
      {0, U' '},   {255, U'\u00A0'}, {'A', U'A'},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    char32_t u = pc::cp437ToUnicode(static_cast<uint8_t>(b));
    if (b < 32 || b == 127) continue;  // glyphs of control bytes come back as themselves below
    EXPECT_EQ(pc::unicodeToCp437(u), b) << b;
  }
}

TEST(Cp437, Utf8ToCp437) {
  EXPECT_EQ(pc::utf8ToCp437("citt\xC3\xA0"), "citt\x85");  // à is 133
  EXPECT_EQ(pc::utf8ToCp437("perch\xC3\xA9"), "perch\x82");
  EXPECT_EQ(pc::utf8ToCp437("\xE2\x82\xAC"), "?");  // the euro sign has no CP437 form
  EXPECT_EQ(pc::utf8ToCp437("a\xFF"
                            "b"),
            "a?b");                         // malformed
  EXPECT_EQ(pc::utf8ToCp437("\xC3"), "?");  // cut short
  EXPECT_EQ(pc::cp437ToUtf8("citt\x85"), "citt\xC3\xA0");
}

TEST(Keys, Names) {
  EXPECT_EQ(pc::keyName(pc::keys::f(3)), "F3");
  EXPECT_EQ(pc::keyName(pc::keys::kAltF10), "Alt-F10");
  EXPECT_EQ(pc::keyName(pc::keys::kReturn), "Return");
  EXPECT_EQ(pc::altScanFor('a'), 30);
  EXPECT_EQ(pc::altScanFor('X'), 45);
  EXPECT_EQ(pc::altScanFor('q'), 16);
}

TEST(Options, PlatformOptionsComeFirstThenTheTail) {
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
    pc::Options::Display display;
    std::string adapter;
    bool error;
  } cases[] = {
      {{"navo"}, "", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "prova"}, "prova", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "--window", "a", "b"}, "a b", pc::Options::Display::kWindow, "vga", false},
      {{"navo", "--adapter=hercules", "--terminal", "x"},
       "x",
       pc::Options::Display::kTerminal,
       "hercules",
       false},
      {{"navo", "a", "--window"}, "a --window", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "--", "--window"}, "--window", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "  x"}, "  x", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "citt\xC3\xA0"}, "citt\x85", pc::Options::Display::kAuto, "vga", false},
      {{"navo", "--adapter=s3"}, "", pc::Options::Display::kAuto, "s3", true},
      {{"navo", "--bogus"}, "", pc::Options::Display::kAuto, "vga", true},
  };
  for (const auto& c : cases) {
    auto o = pc::parseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    std::string where = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(o.tail, c.tail) << where;
    EXPECT_EQ(o.display, c.display) << where;
    EXPECT_EQ(o.adapter, c.adapter) << where;
    EXPECT_EQ(!o.error.empty(), c.error) << where;
  }
}

// drawdemo's --try and --mode=N stand among the platform options, in any
// order, and reach the program as its tail; other unknown options stay an
// error.
TEST(Options, AProgramsOwnOptionsJoinTheTail) {
  const char* const own[] = {"--try", "--mode=", nullptr};
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
    pc::Options::Display display;
    bool error;
  } cases[] = {
      {{"drawdemo", "--try"}, "--try", pc::Options::Display::kAuto, false},
      {{"drawdemo", "--try", "--window", "--mode=1"},
       "--try --mode=1",
       pc::Options::Display::kWindow,
       false},
      {{"drawdemo", "--mode=12", "--terminal", "--try", "x"},
       "--mode=12 --try x",
       pc::Options::Display::kTerminal,
       false},
      {{"drawdemo", "--tr"}, "", pc::Options::Display::kAuto, true},
      {{"drawdemo", "--mode"}, "", pc::Options::Display::kAuto, true},
      {{"drawdemo", "--tryhard"}, "", pc::Options::Display::kAuto, true},
  };
  for (const auto& c : cases) {
    auto o = pc::parseOptions(static_cast<int>(c.argv.size()), c.argv.data(), own);
    std::string where = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(o.tail, c.tail) << where;
    EXPECT_EQ(o.display, c.display) << where;
    EXPECT_EQ(!o.error.empty(), c.error) << where;
  }
  // Without the list, --try is unknown as before.
  const char* argv[] = {"navo", "--try"};
  EXPECT_FALSE(pc::parseOptions(2, argv).error.empty());
}

}  // namespace
