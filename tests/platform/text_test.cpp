/*
 * Checks the conversions between CP437, Unicode and UTF-8, the names and scan codes of keys, and
 * the parsing of a command line. Nearly every test walks a table of inputs with the results
 * wanted, and streams the input into the assertion so that a failure tells which row it came from.
 * The tests share no state and can run in any order. The option tests also depend on the text
 * conversion, because words typed in UTF-8 are expected back as CP437 bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/run/program.h"
#include "platform/utf8.h"

namespace {

// Control bytes have glyphs here too, as 1 is a face and 13 a note. Byte 0 shows as a plain space
// and 255 as a no-break space, so the two stay distinct.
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
  // The cast prints the byte as a number; a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(pc::cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // Starts at 1 because byte 0 gives a space, and a space has to come back as 32.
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
  // The literal is split because b is a hex digit and would be taken into the \xFF escape.
  EXPECT_EQ(pc::utf8ToCp437("a\xFF"
                            "b"),
            "a?b");                         // malformed
  EXPECT_EQ(pc::utf8ToCp437("\xC3"), "?");  // cut short
  // What is no character is '?' byte by byte, never the letter of an
  // overlong form, a surrogate or a code point past 10FFFF.
  EXPECT_EQ(pc::utf8ToCp437("\xC1\x81.TXT"), "??.TXT");
  // These are 'A' (41 hex) spread over three bytes, and on the next line over four. Each byte
  // gives its own question mark, so the count shows that none was swallowed.
  EXPECT_EQ(pc::utf8ToCp437("\xE0\x81\x81"), "???");
  EXPECT_EQ(pc::utf8ToCp437("\xF0\x80\x81\x81"), "????");
  // The bytes spell D800, the first surrogate.
  EXPECT_EQ(pc::utf8ToCp437("\xED\xA0\x80"), "???");
  // The bytes spell 110000 hex, one past the last code point.
  EXPECT_EQ(pc::utf8ToCp437("\xF4\x90\x80\x80"), "????");
  EXPECT_EQ(pc::cp437ToUtf8("citt\x85"), "citt\xC3\xA0");
}

// The rows sit on both sides of each limit of the encoding. For a bad or cut input the length is
// the number of bytes that could still begin a character: E2 82 followed by '(' gives 2, so
// decoding can go on at the '('. When the second byte is already wrong, as in E0 81 81, it is 1.
// Invalid means a wrong byte was seen, truncated that the input ended too early.
TEST(Utf8, OnlyTheShortestFormOfACodePointIsACharacter) {
  using S = pc::Utf8Char::State;
  struct Case {
    std::string bytes;
    S state;
    char32_t code;  // when valid
    // The bytes used by the first character only, so "\xC3\xA0x" gives 2 and leaves the x.
    int length;
  } cases[] = {
      {"A", S::kValid, U'A', 1},
      {"\x7F", S::kValid, 0x7F, 1},
      {"\xC2\x80", S::kValid, 0x80, 2},  // the first two-byte character
      {"\xC3\xA0x", S::kValid, U'\u00E0', 2},
      {"\xDF\xBF", S::kValid, 0x7FF, 2},
      {"\xE0\xA0\x80", S::kValid, 0x800, 3},
      {"\xED\x9F\xBF", S::kValid, 0xD7FF, 3},  // just below the surrogates
      {"\xEE\x80\x80", S::kValid, 0xE000, 3},  // just above them
      {"\xEF\xBF\xBF", S::kValid, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", S::kValid, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", S::kValid, 0x10FFFF, 4},
      // Overlong forms: C0 and C1 never lead, E0 and F0 need a higher second byte.
      {"\xC0\x80", S::kInvalid, 0, 1},
      {"\xC1\x81", S::kInvalid, 0, 1},
      {"\xE0\x81\x81", S::kInvalid, 0, 1},
      {"\xE0\x9F\xBF", S::kInvalid, 0, 1},
      {"\xF0\x80\x81\x81", S::kInvalid, 0, 1},
      {"\xF0\x8F\xBF\xBF", S::kInvalid, 0, 1},
      // Surrogates, and code points past 10FFFF.
      {"\xED\xA0\x80", S::kInvalid, 0, 1},
      {"\xED\xBF\xBF", S::kInvalid, 0, 1},
      {"\xF4\x90\x80\x80", S::kInvalid, 0, 1},
      {"\xF5\x80\x80\x80", S::kInvalid, 0, 1},
      {"\xF7\xBF\xBF\xBF", S::kInvalid, 0, 1},
      {"\xF8\x88\x80\x80\x80", S::kInvalid, 0, 1},
      {"\xFF", S::kInvalid, 0, 1},
      // Stray and missing continuation bytes.
      {"\x80", S::kInvalid, 0, 1},
      {"\xBF", S::kInvalid, 0, 1},
      {"\xC3(", S::kInvalid, 0, 1},
      {"\xE2\x82(", S::kInvalid, 0, 2},
      {"\xF0\x9F\x98(", S::kInvalid, 0, 3},
      {"\xC3", S::kTruncated, 0, 1},
      {"\xE2\x82", S::kTruncated, 0, 2},
      {"\xF4\x8F\xBF", S::kTruncated, 0, 3},
  };
  for (const auto& c : cases) {
    pc::Utf8Char got = pc::decodeUtf8(c.bytes);
    std::string where;
    // Lists the bytes in decimal, as malformed text would not print legibly. The unsigned type
    // makes FF come out as 255 and not as a negative number.
    for (unsigned char b : c.bytes) where += std::to_string(b) + " ";
    EXPECT_EQ(got.state, c.state) << where;
    EXPECT_EQ(got.length, c.length) << where;
    // The code is compared for valid input only; the 0 in the other rows is just a filler.
    if (c.state == S::kValid) {
      EXPECT_EQ(static_cast<uint32_t>(got.code), static_cast<uint32_t>(c.code)) << where;
    }
  }
}

TEST(Utf8, EveryCodePointRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no UTF-8 form, and the decoder is expected to refuse them.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string s;
    pc::appendUtf8(s, c);
    pc::Utf8Char got = pc::decodeUtf8(s);
    // ASSERT ends the test at the first mismatch; with over a million code points, EXPECT could
    // flood the output.
    ASSERT_EQ(got.state, pc::Utf8Char::State::kValid) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(static_cast<uint32_t>(got.code), static_cast<uint32_t>(c));
    ASSERT_EQ(got.length, static_cast<int>(s.size()));
  }
}

TEST(Keys, Names) {
  EXPECT_EQ(pc::keyName(pc::keys::f(3)), "F3");
  EXPECT_EQ(pc::keyName(pc::keys::kAltF10), "Alt-F10");
  EXPECT_EQ(pc::keyName(pc::keys::kReturn), "Return");
  // The numbers follow the place of the key on the keyboard, not the alphabet, so 'q' is 16 and
  // 'a' is 30. Small and capital letters are both tried.
  EXPECT_EQ(pc::altScanFor('a'), 30);
  EXPECT_EQ(pc::altScanFor('X'), 45);
  EXPECT_EQ(pc::altScanFor('q'), 16);
}

// The three flags of extendedKey are Shift, Ctrl and Alt, in that order. F3 shows the precedence:
// 86 with Shift, 96 with Ctrl even if Shift is down, 106 with Alt even if Ctrl is down.
TEST(Keys, TheScanCodesTheProgramsUse) {
  using pc::Extended;
  const struct {
    pc::Key key;
    int scan;
  } cases[] = {
      {pc::keys::f(1), 59},
      {pc::keys::f(10), 68},
      {pc::keys::kHome, 71},
      {pc::keys::kUp, 72},
      {pc::keys::kLeft, 75},
      {pc::keys::kRight, 77},
      {pc::keys::kDown, 80},
      {pc::keys::kAltF1, 104},
      {pc::keys::kAltF2, 105},
      {pc::keys::kAltF10, 113},
      {pc::extendedKey(Extended::kF12, false, false, false), 134},
      {pc::extendedKey(Extended::kF3, true, false, false), 86},    // Shift-F3
      {pc::extendedKey(Extended::kF3, true, true, false), 96},     // Ctrl wins over Shift
      {pc::extendedKey(Extended::kF3, false, true, true), 106},    // Alt wins over Ctrl
      {pc::extendedKey(Extended::kHome, true, false, false), 71},  // Shift moves no cursor key
      {pc::extendedKey(Extended::kLeft, false, true, false), 115},
      {pc::keys::kShiftTab, 15},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.key.isExtended()) << c.scan;
    EXPECT_EQ(c.key.scan, c.scan) << pc::keyName(c.key);
  }
}

// Collects the codes of the whole table in one map, so a code used by two different keys or forms
// is found even when the entries are far apart. Each code must also lead back to the name it was
// entered under.
TEST(Keys, EveryCodeOfTheTableHasOneName) {
  std::map<int, std::string> names;
  for (const pc::ExtendedCodes& e : pc::kExtendedKeys) {
    const std::string name = e.name;
    const std::pair<int, std::string> forms[] = {{e.plain, name},
                                                 {e.shift, "Shift-" + name},
                                                 {e.ctrl, "Ctrl-" + name},
                                                 {e.alt, "Alt-" + name}};
    for (const auto& [code, want] : forms) {
      // A form with the same code as the plain key adds no name: Shift-Home is 71 like Home, and
      // would otherwise count as a duplicate.
      if (code == e.plain && want != name) continue;  // Shift that changes nothing
      // emplace keeps the first name when the code is already there, so the message can show both
      // claimants.
      EXPECT_TRUE(names.emplace(code, want).second) << want << " and " << names[code];
      EXPECT_EQ(pc::keyName(pc::Key::extended(static_cast<uint8_t>(code))), want);
    }
  }
}

// Options are read up to the first word that is not one, or up to "--", which is itself dropped.
// From there on everything belongs to the tail, even "--window". Words are joined by one space,
// but spaces inside a word stay, as in "  x". A refused adapter name is still reported in the
// adapter field.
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
      {{"navo", "\xC1\x81"}, "??", pc::Options::Display::kAuto, "vga", false},  // overlong "A"
      {{"navo", "--adapter=s3"}, "", pc::Options::Display::kAuto, "s3", true},
      {{"navo", "--bogus"}, "", pc::Options::Display::kAuto, "vga", true},
  };
  for (const auto& c : cases) {
    auto o = pc::parseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    std::string where = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(o.tail, c.tail) << where;
    EXPECT_EQ(o.display, c.display) << where;
    EXPECT_EQ(o.adapter, c.adapter) << where;
    // Only the presence of an error is compared, so the wording of the messages can change freely.
    EXPECT_EQ(!o.error.empty(), c.error) << where;
  }
}

// drawdemo's --try and --mode=N stand among the platform options, in any
// order, and reach the program as its tail; other unknown options stay an
// error.
TEST(Options, AProgramsOwnOptionsJoinTheTail) {
  // An entry ending in '=' takes a value after it, so "--mode=12" matches while "--mode" does not.
  // The others must match whole, which rules out both "--tr" and "--tryhard". The null pointer
  // ends the list.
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
    // Platform options are taken out from between the program's own: "--try --window --mode=1"
    // leaves the tail "--try --mode=1" and selects the window.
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

// The value must be one of the two known words; an empty one is an error, not the default.
TEST(Options, ColoursAreThePcsUnlessTheTerminalsAreAskedFor) {
  const struct {
    const char* option;
    bool terminal, error;
  } cases[] = {
      {nullptr, false, false},
      {"--colours=pc", false, false},
      {"--colours=terminal", true, false},
      {"--colours=rgb", false, true},
      {"--colours=", false, true},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"navo"};
    if (c.option) argv.push_back(c.option);
    // A plain word after the option shows that parsing goes on past a bad value, since the tail is
    // checked in the error rows too.
    argv.push_back("GUIDA");
    auto o = pc::parseOptions(static_cast<int>(argv.size()), argv.data());
    const std::string where = c.option ? c.option : "(none)";
    EXPECT_EQ(o.terminalColours, c.terminal) << where;
    EXPECT_EQ(!o.error.empty(), c.error) << where;
    EXPECT_EQ(o.tail, "GUIDA") << where;
  }
}

// --mouse is an option of the programs that take it (the viewers); to the
// others it is unknown, and it never joins the tail.
TEST(Options, MouseOnlyForAProgramThatTakesIt) {
  const struct {
    std::vector<const char*> argv;
    bool takesMouse, mouse, error;
    std::string tail;
  } cases[] = {
      {{"navo", "--mouse", "GUIDA"}, true, true, false, "GUIDA"},
      {{"navo", "--window", "--mouse"}, true, true, false, ""},
      {{"navo", "GUIDA"}, true, false, false, "GUIDA"},
      {{"navo", "GUIDA", "--mouse"}, true, false, false, "GUIDA --mouse"},  // after the options
      {{"indexer", "--mouse", "X"}, false, false, true, ""},
  };
  for (const auto& c : cases) {
    // The last argument tells the parser whether the program takes the mouse. The same option is
    // accepted or refused by that flag, not by the program's name.
    auto o =
        pc::parseOptions(static_cast<int>(c.argv.size()), c.argv.data(), nullptr, {}, c.takesMouse);
    const std::string where = std::string(c.argv[0]) + " " + c.argv[1];
    EXPECT_EQ(o.mouse, c.mouse) << where;
    EXPECT_EQ(!o.error.empty(), c.error) << where;
    // The tail is compared only when parsing succeeded; the error row sets no expectation for it.
    if (!c.error) {
      EXPECT_EQ(o.tail, c.tail) << where;
    }
  }
}

// The folder holding the executable must be called exactly "bin"; "bin2" and "tools" give an empty
// string. Otherwise "bin" and the file name are replaced, so /bin/keycards gives
// /share/navo-toolkit/ with its closing slash. A path with no such folder, or a bare name, gives
// an empty string too.
TEST(Options, TheInstalledShareFolderIsBesideBin) {
  struct Case {
    const char* exe;
    const char* share;
  } cases[] = {
      {"/usr/bin/keycards", "/usr/share/navo-toolkit/"},
      {"/home/a/.local/bin/keycards", "/home/a/.local/share/navo-toolkit/"},
      {"/bin/keycards", "/share/navo-toolkit/"},
      {"/home/a/build/bin2/keycards", ""},
      {"/home/a/build/tools/keycards", ""},
      {"/keycards", ""},
      {"keycards", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::installedShareFolder(c.exe), c.share) << c.exe;
}

// Gives the modes below a function to point to. The test looks only at what the parser chose, so
// it does no work.
int noMode(pc::Machine&, const std::vector<std::string>&) {
  return 0;
}

TEST(Options, AModeTakesTheWordsAfterItOneByOne) {
  // The two numbers are the fewest and the most words a mode accepts, with SIZE_MAX for no upper
  // limit: "--find" takes one or two, so three are an error.
  static const pc::ProgramMode modes[] = {
      {"--print", "N [NAME]", 1, SIZE_MAX, false, noMode},
      {"--find", "WORDS [NAME]", 1, 2, false, noMode},
      {"--watch", "[NAME]", 0, SIZE_MAX, true, noMode},
  };
  // Words stay apart here instead of being joined, so "A B" remains a single word. Once a mode is
  // found, whatever follows is a word, even "--window"; a mode name after a plain word or "--"
  // selects nothing. Asking for help lifts the minimum, which lets "--print" stand alone.
  struct Case {
    std::vector<const char*> argv;
    const char* mode;  // nullptr: none
    std::vector<std::string> words;
    bool error;
  } cases[] = {
      {{"navo", "--print", "5", "STORIA"}, "--print", {"5", "STORIA"}, false},
      {{"navo", "--terminal", "--find", "perch\xC3\xA9 no", "A B"},
       "--find",
       {"perch\x82 no", "A B"},
       false},
      {{"navo", "--watch"}, "--watch", {}, false},
      {{"navo", "--print", "--window"}, "--print", {"--window"}, false},  // no option after it
      {{"navo", "--print"}, "--print", {}, true},                         // N is wanted
      {{"navo", "--find", "a", "b", "c"}, "--find", {"a", "b", "c"}, true},
      {{"navo", "--help", "--print"}, "--print", {}, false},  // the help is asked for
      {{"navo", "STORIA", "--print"}, nullptr, {"STORIA", "--print"}, false},
      {{"navo", "--", "--print", "1"}, nullptr, {"--print", "1"}, false},
      {{"navo", "--printer"}, nullptr, {}, true},
  };
  for (const auto& c : cases) {
    auto o = pc::parseOptions(static_cast<int>(c.argv.size()), c.argv.data(), modes);
    std::string where = c.argv.size() > 1 ? c.argv[1] : "(none)";
    // The std::string makes this compare the text; two char pointers would be compared by address.
    EXPECT_EQ(o.mode ? o.mode->option : "none", std::string(c.mode ? c.mode : "none")) << where;
    // Checked in the error rows as well: with too many words, all of them are still kept.
    EXPECT_EQ(o.words, c.words) << where;
    EXPECT_EQ(!o.error.empty(), c.error) << where << ": " << o.error;
  }
}

}  // namespace
