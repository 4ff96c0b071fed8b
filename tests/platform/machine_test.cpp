#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/testing/scripted.h"

namespace {

using pc::Key;
namespace keys = pc::keys;

TEST(ScriptedDevice, KeysOfABurstStayInTheBufferUntilFlushed) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  dev.type({Key::character('a'), Key::character('b')}).type(Key::character('c'));
  EXPECT_EQ(m.getKey(), Key::character('a'));
  m.flushKeys();  // 'b' was typed ahead
  EXPECT_EQ(m.getKey(), Key::character('c'));
  EXPECT_THROW(m.getKey(), pc::ScriptEnded);
}

TEST(ScriptedDevice, TimedKeysArriveDuringPauses) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  dev.typeAt(100, keys::kEsc);
  m.pause(0.05);
  EXPECT_TRUE(dev.nextKey(0).none());
  m.pause(0.2);
  EXPECT_EQ(dev.nowMs(), 275u);  // 1 tick then 4 ticks of 1/18.2 s
  EXPECT_EQ(m.inkey(), keys::kEsc);
}

// A burst comes as the wait begins: before a key timed for later, whether
// the wait has a limit or not. Only a wait with a limit counts as timed.
TEST(ScriptedDevice, ABurstComesBeforeAKeyTimedForLater) {
  for (bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "getKey" : "inkey");
    pc::ScriptedDevice dev;
    pc::Pc m(dev);
    dev.typeAt(1000, keys::kEsc).type(Key::character('a'));
    EXPECT_EQ(blocking ? m.getKey() : m.inkey(), Key::character('a'));
    EXPECT_EQ(dev.nowMs(), 0u);
    EXPECT_EQ(dev.timedWaits(), blocking ? 0 : 1);
  }
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  dev.typeAt(1000, keys::kEsc);
  EXPECT_EQ(m.getKey(), keys::kEsc);  // a wait without limit lasts until then
  EXPECT_EQ(dev.nowMs(), 1000u);
}

TEST(ScriptedDevice, PolledWaitsEndTheScriptInsteadOfHanging) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  EXPECT_THROW(for (;;) m.inkey(), pc::ScriptEnded);
}

TEST(ScriptedDevice, TheFrameSeenIsTheOneAtTheWait) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  dev.type(keys::kReturn);
  m.printAt(2, 3, "ciao");
  EXPECT_EQ(dev.frames(), 0);
  m.getKey();
  EXPECT_EQ(dev.frames(), 1);
  EXPECT_EQ(dev.lastFrame().at(2, 3).ch, 'c');
  m.beep();
  EXPECT_EQ(dev.beeps(), 1);
  EXPECT_EQ(dev.frames(), 1);  // nothing changed: no new frame
}

// A device is told of a scroll before every one, and only then.
TEST(PcText, TheDeviceSeesEveryRowBeforeItScrollsAway) {
  struct ScrollDevice : pc::ScriptedDevice {
    int told = 0;
    void beforeScroll(const pc::TextScreen&) override { ++told; }
  };
  const struct {
    int row, col;
    int fillTo;  // 0: a new line
  } cases[] = {
      {25, 1, 0}, {24, 1, 0}, {25, 10, 10}, {25, 11, 10}, {25, 9, 10}, {24, 30, 10}, {1, 5, 5},
  };
  for (const auto& c : cases) {
    ScrollDevice dev;
    pc::Pc m(dev);
    m.printAt(1, 1, "prima riga");
    m.locate(c.row, c.col);
    if (c.fillTo == 0) {
      m.newLine();
    } else {
      m.fillToColumn(c.fillTo);
    }
    const bool scrolled = m.screen().rowText(1).substr(0, 10) != "prima riga";
    EXPECT_EQ(dev.told, scrolled ? 1 : 0) << c.row << "," << c.col << " fill " << c.fillTo;
  }
}

TEST(LineInput, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string want;
  } cases[] = {
      {"plain", {Key::character('a'), Key::character('b')}, "ab"},
      {"backspace", {Key::character('a'), Key::character('b'), keys::kBackspace}, "a"},
      {"left deletes too", {Key::character('a'), keys::kLeft, Key::character('c')}, "c"},
      {"esc clears",
       {Key::character('a'), Key::character('b'), keys::kEsc, Key::character('z')},
       "z"},
      {"backspace on empty", {keys::kBackspace, Key::character('x')}, "x"},
      {"extended keys ignored", {keys::f(1), Key::character('x'), keys::kHome}, "x"},
  };
  for (const auto& c : cases) {
    pc::ScriptedDevice dev;
    pc::Pc m(dev);
    for (Key k : c.keys) dev.type(k);
    dev.type(keys::kReturn);
    m.locate(5, 10);
    EXPECT_EQ(m.readLine(), c.want) << c.name;
    EXPECT_EQ(m.cursorRow(), 6) << c.name;
    EXPECT_EQ(m.cursorColumn(), 1) << c.name;
    // What stays on screen is what was taken.
    EXPECT_EQ(m.screen().rowText(5).substr(9, c.want.size() + 1), c.want + " ") << c.name;
  }
}

TEST(LineInput, TakesAtMost255Characters) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  dev.typeText(std::string(300, 'x'));
  dev.type(keys::kReturn);
  EXPECT_EQ(m.readLine().size(), 255u);
}

}  // namespace

// A label and its number in one print are the cells the two prints make,
// near the last column and past it, a negative number, a long label.
TEST(Machine, ALabelledNumberIsTheTwoPrints) {
  const struct {
    int col;
    std::string label;
    long n;
  } cases[] = {
      {1, "Scheda", 7},
      {70, "inizio:", 1234567},
      {78, "x", -5},
      {1, std::string(70, 'a'), 42},
  };
  for (const auto& c : cases) {
    pc::ScriptedDevice one, two;
    pc::Pc a(one), b(two);
    a.locate(3, c.col);
    a.printNumber(c.label, c.n);
    b.locate(3, c.col);
    b.print(c.label);
    b.printNumber(c.n);
    EXPECT_EQ(a.screen().rowText(3), b.screen().rowText(3)) << c.col << " " << c.label;
    EXPECT_EQ(a.cursorColumn(), b.cursorColumn()) << c.col << " " << c.label;
  }
}
