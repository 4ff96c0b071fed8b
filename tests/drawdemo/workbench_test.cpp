// drawdemo --try: strings typed on the scripted device, the pixels, the two
// rows and the saved program read back.
#include "drawdemo/workbench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawdemo/drawdemo.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/drawdemo/pixel_hash.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

namespace {

using drawdemo_test::pixelHash;
using testing_support::rowUtf8;

// Files kept in memory; writes can be made to fail.
class RecordingFiles : public pc::Files {
 public:
  std::map<std::string, std::string> files;
  bool failWrites = false;

  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    if (mode == pc::OpenMode::kRead) return nullptr;
    return std::make_unique<Out>(*this, std::string(name));
  }
  bool rename(std::string_view from, std::string_view to) override {
    auto it = files.find(std::string(from));
    if (it == files.end()) return false;
    files[std::string(to)] = it->second;
    files.erase(it);
    return true;
  }
  bool remove(std::string_view name) override { return files.erase(std::string(name)) > 0; }
  bool list(std::string_view, std::vector<pc::DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }

 private:
  class Out : public pc::File {
   public:
    Out(RecordingFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {
      owner_.files[name_].clear();
    }
    int64_t size() override { return static_cast<int64_t>(owner_.files[name_].size()); }
    int64_t readAt(uint64_t, void*, size_t) override { return -1; }
    bool write(const void* buf, size_t n) override {
      if (owner_.failWrites) return false;
      owner_.files[name_].append(static_cast<const char*>(buf), n);
      return true;
    }
    bool close() override { return !owner_.failWrites; }

   private:
    RecordingFiles& owner_;
    std::string name_;
  };
};

struct Bench {
  explicit Bench(std::string_view adapter = "vga") {
    auto f = std::make_unique<RecordingFiles>();
    files = f.get();
    pc = std::make_unique<pc::Pc>(device, std::move(f));
    pc->setAdapter(*pc::findAdapter(adapter));
  }
  pc::ScriptedDevice device;
  RecordingFiles* files;
  std::unique_ptr<pc::Pc> pc;

  // Each string typed and drawn with Return.
  Bench& enter(std::initializer_list<std::string_view> strings) {
    for (std::string_view s : strings) device.typeText(s).type(pc::keys::kReturn);
    return *this;
  }
  Bench& key(pc::Key k) {
    device.type(k);
    return *this;
  }
  // Runs until the script is spent; false if the program ended otherwise.
  bool run(std::string_view tail = "--try") { return runOn(*pc, tail); }
  bool runOn(pc::Machine& m, std::string_view tail) {
    try {
      drawdemo::runDrawdemo(m, tail);
    } catch (const pc::ScriptEnded&) {
      return true;
    } catch (const pc::ProgramExit&) {
    }
    return false;
  }

  const pc::Raster& raster() const { return pc->graphics().raster(); }
  std::string status() const { return rowUtf8(pc->screen(), 24); }
  std::string input() const { return rowUtf8(pc->screen(), 25); }
  std::string saved() const {
    auto it = files->files.find(std::string(drawdemo::kProgramFile));
    return it == files->files.end() ? "" : it->second;
  }
};

// The status row: the pen, then a message, "F1 aiuto" at the right end.
std::string statusRow(const std::string& pen, const std::string& message = "") {
  std::string row = pen + (message.empty() ? "" : "   " + message);
  return row + std::string(71 - row.size(), ' ') + "F1 aiuto";
}

// A square, a turned square, a scaled triangle, a paint and a faulty string
// in mode 9 (r = 0.73): the pixels, the rows and the program saved.
TEST(Workbench, DrawsEachStringShowsThePenAndSavesTheSession) {
  Bench b;
  b.enter({"BM100,50 R40 D40 L40 U40"});
  b.enter({"BM300,60 TA45 R40 D40 L40 U40 TA0"});
  b.enter({"BM200,250 S8 TA0 R20 TA120 R20 TA240 R20 TA0 S4"});
  b.enter({"BM120,70 P2,15"});
  b.enter({"BM400,200 R10 Q5"});
  b.key(pc::keys::f(2));
  ASSERT_TRUE(b.run());
  EXPECT_EQ(b.pc->graphics().mode().mode, 9);

  struct Pixel {
    int x, y, color;
  };
  const Pixel pixels[] = {
      // The square, painted inside.
      {100, 50, 15},
      {140, 50, 15},
      {140, 90, 15},
      {100, 90, 15},
      {120, 70, 2},
      {101, 51, 2},
      {99, 70, 0},
      // Turned by 45 degrees: 40 across becomes 28 across and 21 up.
      {300, 60, 15},
      {328, 39, 15},
      {367, 67, 15},
      {339, 88, 15},
      {301, 60, 0},
      // The triangle at scale 8: sides of 40 pixels, the apex 26 up.
      {200, 250, 15},
      {240, 250, 15},
      {220, 224, 15},
      {220, 240, 0},
      // The faulty string drew what came before its fault, in the fill colour.
      {400, 200, 2},
      {410, 200, 2},
      {411, 200, 0},
  };
  for (const Pixel& p : pixels)
    EXPECT_EQ(b.raster().get(p.x, p.y), p.color) << "(" << p.x << "," << p.y << ")";

  EXPECT_EQ(b.status(), statusRow("Punto 410,200 TA0 S4 C2", "Salvato in PROVA.BAS"));
  EXPECT_EQ(b.input(), "DRAW \"BM400,200 R10 Q5");
  EXPECT_EQ(b.device.beeps(), 1);  // the fault's
  EXPECT_EQ(b.saved(),
            "10 SCREEN 9\r\n"
            "20 DRAW \"BM100,50 R40 D40 L40 U40\"\r\n"
            "30 DRAW \"BM300,60 TA45 R40 D40 L40 U40 TA0\"\r\n"
            "40 DRAW \"BM200,250 S8 TA0 R20 TA120 R20 TA240 R20 TA0 S4\"\r\n"
            "50 DRAW \"BM120,70 P2,15\"\r\n"
            "60 DRAW \"BM400,200 R10\"\r\n");
  EXPECT_EQ(b.files->files.size(), 1u);  // the temporary file is gone
}

// The status row after each string: the pen, a B or N the string left
// waiting, the fault and where it is.
TEST(Workbench, StatusRowTellsThePenAndTheFault) {
  struct Told {
    const char* typed;
    std::string row;
    std::string input;
  };
  const Told cases[] = {
      {"R10", statusRow("Punto 330,175 TA0 S4 C15"), "DRAW \""},
      {"TA-45 S8 C3", statusRow("Punto 320,175 TA-45 S8 C3"), "DRAW \""},
      {"BM10,10 B", statusRow("Punto 10,10 TA0 S4 C15 B"), "DRAW \""},
      {"NB", statusRow("Punto 320,175 TA0 S4 C15 B N"), "DRAW \""},
      {"R10 Q5", statusRow("Punto 330,175 TA0 S4 C15", "Illegal function call al carattere 5"),
       "DRAW \"R10 Q5"},
      {"  TA400", statusRow("Punto 320,175 TA0 S4 C15", "Illegal function call al carattere 3"),
       "DRAW \"  TA400"},
  };
  for (const Told& t : cases) {
    SCOPED_TRACE(t.typed);
    Bench b;
    b.enter({t.typed});
    ASSERT_TRUE(b.run());
    EXPECT_EQ(b.status(), t.row);
    EXPECT_EQ(b.input(), t.input);
  }
  // The fault's cell in inverse, the cursor on the command that failed.
  Bench b;
  b.enter({"R10 Q5"});
  ASSERT_TRUE(b.run());
  EXPECT_EQ(b.pc->screen().at(24, 28).attr, 0x70);
  EXPECT_EQ(b.pc->screen().at(24, 25).attr, 0x07);
  EXPECT_EQ(b.pc->screen().at(25, 11).ch, 'Q');
  EXPECT_EQ(b.pc->screen().at(25, 11).attr, 0x70);
}

TEST(Workbench, EditingKeysAndRecall) {
  Bench b;
  // "D5", Home, "BM50,50 " before it, End, an x taken back: BM50,50 D5.
  b.device.typeText("D5")
      .type(pc::keys::kHome)
      .typeText("BM50,50 ")
      .type(pc::Key::extended(pc::scan::kEnd))
      .typeText("x")
      .type(pc::keys::kBackspace)
      .type(pc::keys::kReturn);
  b.enter({"R3"});
  // Up twice: the first string; Left twice and Del: "BM50,50 5"... then
  // Down Down: back to the line being edited, which was empty.
  b.device.type(pc::keys::kUp).type(pc::keys::kUp);
  b.device.type(pc::keys::kLeft).type(pc::keys::kLeft).type(pc::Key::extended(pc::scan::kDelete));
  ASSERT_TRUE(b.run());
  EXPECT_EQ(b.pc->drawState().point(), (pc::DrawEngine::Point{53, 55}));
  EXPECT_EQ(b.input(), "DRAW \"BM50,50 5");
  EXPECT_EQ(b.pc->screen().at(25, 15).ch, '5');  // the cursor's cell
  EXPECT_EQ(b.pc->screen().at(25, 15).attr, 0x70);

  Bench c;
  c.enter({"R1", "R2"});
  c.device.typeText("U")
      .type(pc::keys::kUp)    // R2
      .type(pc::keys::kUp)    // R1
      .type(pc::keys::kUp)    // none older: a beep
      .type(pc::keys::kDown)  // R2
      .type(pc::keys::kDown)  // the draft, "U"
      .type(pc::keys::kDown)  // none newer: a beep
      .type(pc::keys::kBackspace)
      .type(pc::keys::kBackspace)  // at the start: a beep
      .type(pc::keys::f(9))        // not a key of the workbench: a beep
      .type(pc::keys::kReturn);    // an empty line: nothing
  ASSERT_TRUE(c.run());
  EXPECT_EQ(c.device.beeps(), 4);
  EXPECT_EQ(c.input(), "DRAW \"");
  EXPECT_EQ(c.pc->drawState().point(), (pc::DrawEngine::Point{323, 175}));

  // The string ends at its longest.
  Bench d;
  d.device.typeText(std::string(drawdemo::kMaxDrawString, 'R')).typeText("RR");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.device.beeps(), 2);
}

// F1 writes over the picture; the picture and the pen come back whole, a
// clear and a paint on the way included.
TEST(Workbench, HelpAndBackToThePictureAsItWas) {
  auto session = [](Bench& on) -> Bench& {
    on.enter({"C3 BM50,50 R30 D30 L30 U30 S6 R7"});
    on.key(pc::Key::character(12));
    on.enter({"BM100,100 C5 R30 D30 L30 U30 BM110,110 P4,5", "BM10,10 TA30 R50 R1 0", "Q"});
    return on;
  };
  Bench b;
  session(b);
  ASSERT_TRUE(b.run());
  ASSERT_NE(pixelHash(b.raster()), pixelHash(pc::Raster(640, 350)));
  const uint64_t before = pixelHash(b.raster());
  const pc::DrawState pen = [&] {
    pc::DrawState s;
    b.pc->readDrawState(s);
    return s;
  }();
  const std::string status = b.status();

  Bench help;
  session(help).key(pc::keys::f(1));
  ASSERT_TRUE(help.run());
  EXPECT_EQ(rowUtf8(help.pc->screen(), 11),
            "                    TA n     angolo di n gradi, -360..360");
  EXPECT_EQ(rowUtf8(help.pc->screen(), 24), "                    in verticale; qui r = 0,73.");

  Bench back;
  session(back).key(pc::keys::f(1)).key(pc::keys::kEsc);  // any key goes back, Esc too
  ASSERT_TRUE(back.run());
  EXPECT_EQ(pixelHash(back.raster()), before);
  pc::DrawState after;
  ASSERT_TRUE(back.pc->readDrawState(after));
  EXPECT_EQ(after.x, pen.x);
  EXPECT_EQ(after.y, pen.y);
  EXPECT_EQ(after.angle, pen.angle);
  EXPECT_EQ(after.scale, pen.scale);
  EXPECT_EQ(after.color, pen.color);
  EXPECT_EQ(back.status(), status);
}

// Ctrl-L blanks the picture and keeps the pen; F3 starts afresh; both are
// in the saved program as a CLS that puts the pen back.
TEST(Workbench, ClearKeepsThePenResetStartsAfresh) {
  auto lit = [](const pc::Raster& r) {
    int n = 0;
    for (int y = 0; y < 23 * 14; ++y)
      for (int x = 0; x < r.width(); ++x) n += r.get(x, y) != 0;
    return n;
  };
  Bench b;
  b.enter({"TA90 S8 C3 BM10,100 R5"});
  b.key(pc::Key::character(12));
  ASSERT_TRUE(b.run());
  EXPECT_EQ(lit(b.raster()), 0);
  EXPECT_EQ(b.status(), statusRow("Punto 10,92 TA90 S8 C3"));

  Bench r;
  r.enter({"TA90 S8 C3 BM10,100 R5"});
  r.key(pc::Key::character(12)).key(pc::keys::f(3));
  r.enter({"R1"});
  r.key(pc::keys::f(2));
  ASSERT_TRUE(r.run());
  EXPECT_EQ(lit(r.raster()), 2);
  EXPECT_EQ(r.raster().get(321, 175), 15);
  EXPECT_EQ(r.status(), statusRow("Punto 321,175 TA0 S4 C15", "Salvato in PROVA.BAS"));
  EXPECT_EQ(r.saved(),
            "10 SCREEN 9\r\n"
            "20 DRAW \"TA90 S8 C3 BM10,100 R5\"\r\n"
            "30 CLS: DRAW \"BM10,92 TA90 S8 C3\"\r\n"
            "40 CLS: DRAW \"BM320,175 TA0 S4 C15\"\r\n"
            "50 DRAW \"R1\"\r\n");

  // A pen off the screen is put back by moves from 0,0.
  Bench off;
  off.enter({"BM+0,0 BM-400,-200"});
  off.key(pc::Key::character(12)).key(pc::keys::f(2));
  ASSERT_TRUE(off.run());
  EXPECT_NE(off.saved().find("30 CLS: DRAW \"TA0 S4 BM0,0 BM-80,-25 TA0 S4 C15\"\r\n"),
            std::string::npos)
      << off.saved();
}

TEST(Workbench, ASaveThatFailsKeepsTheOldProgram) {
  Bench b;
  b.files->files[std::string(drawdemo::kProgramFile)] = "old";
  b.files->failWrites = true;
  b.enter({"R1"});
  b.key(pc::keys::f(2));
  ASSERT_TRUE(b.run());
  EXPECT_EQ(b.saved(), "old");
  EXPECT_EQ(b.files->files.size(), 1u);
  EXPECT_EQ(b.status(), statusRow("Punto 321,175 TA0 S4 C15", "Non riesco a scrivere PROVA.BAS"));
  EXPECT_EQ(b.device.beeps(), 1);
}

// Which mode, and the rows laid out for its columns; a mode the adapter
// lacks, or no mode at all, gives the lesson's notice.
TEST(Workbench, ModeOfTheLessonOrAsAsked) {
  struct ModeCase {
    const char* adapter;
    const char* tail;
    int mode;  // 0: the notice
    const char* status;
  };
  const ModeCase cases[] = {
      {"vga", "--try", 9, "Punto 320,175 TA0 S4 C15"},
      {"ega-mono", "--try", 10, "Punto 320,175 TA0 S4 C3"},
      {"cga", "--try", 2, "Punto 320,100 TA0 S4 C1"},
      {"hercules", "--try", 2, "Punto 360,174 TA0 S4 C1"},
      {"vga", "--try --mode=1", 1, "Punto 160,100 TA0 S4 C3"},
      {"vga", "--mode=12 --try", 12, "Punto 320,240 TA0 S4 C15"},
      {"ega", "--try --mode=12", 0, ""},
      {"vga", "--try --mode=0", 0, ""},
      {"vga", "--try --mode=x", 0, ""},
      {"mda", "--try", 0, ""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " " + c.tail);
    Bench b(c.adapter);
    if (c.mode == 0) b.key(pc::keys::kReturn);
    const bool waiting = b.run(c.tail);
    if (c.mode == 0) {
      EXPECT_FALSE(waiting);
      EXPECT_FALSE(b.pc->graphics().on());
      EXPECT_EQ(rowUtf8(b.pc->screen(), 7), "         non trovo una scheda grafica adatta");
      continue;
    }
    ASSERT_TRUE(waiting);
    EXPECT_EQ(b.pc->graphics().mode().mode, c.mode);
    const int columns = b.pc->graphics().mode().textColumns;
    std::string row = c.status;
    row += std::string(columns - 9 - row.size(), ' ') + "F1 aiuto";
    EXPECT_EQ(b.status(), row);
    EXPECT_EQ(b.input(), "DRAW \"");
  }
  // In 40 columns a fault's message takes the whole row.
  Bench b("vga");
  b.enter({"R1 Z"});
  ASSERT_TRUE(b.run("--try --mode=1"));
  EXPECT_EQ(b.status(), "Illegal function call al carattere 4");
}

// A machine that cannot tell its DRAW state, as a module's: every call goes
// to a Pc, readDrawState stays the Machine's own.
class ForwardingMachine : public pc::Machine {
 public:
  explicit ForwardingMachine(pc::Pc& pc) : pc_(pc) {}
  void cls() override { pc_.cls(); }
  void locate(int row, int col) override { pc_.locate(row, col); }
  int cursorRow() override { return pc_.cursorRow(); }
  int cursorColumn() override { return pc_.cursorColumn(); }
  void setColor(uint8_t attr) override { pc_.setColor(attr); }
  uint8_t color() override { return pc_.color(); }
  void print(std::string_view s) override { pc_.print(s); }
  void newLine() override { pc_.newLine(); }
  void fillToColumn(int col) override { pc_.fillToColumn(col); }
  void showCursor(bool v) override { pc_.showCursor(v); }
  void keyLabels(bool on) override { pc_.keyLabels(on); }
  pc::Key inkey() override { return pc_.inkey(); }
  pc::Key getKey() override { return pc_.getKey(); }
  void flushKeys() override { pc_.flushKeys(); }
  void beep() override { pc_.beep(); }
  void pause(double s) override { pc_.pause(s); }
  bool screenMode(int mode) override { return pc_.screenMode(mode); }
  int pixel(int x, int y) override { return pc_.pixel(x, y); }
  bool draw(std::string_view commands) override { return pc_.draw(commands); }
  pc::Files& files() override { return pc_.files(); }

 private:
  pc::Pc& pc_;
};

// Without the pen to show (a module's machine), the notice.
TEST(Workbench, AMachineThatCannotTellThePenGetsTheNotice) {
  Bench b;
  b.key(pc::keys::kReturn);
  ForwardingMachine module(*b.pc);
  EXPECT_FALSE(b.runOn(module, "--try"));
  EXPECT_FALSE(b.pc->graphics().on());
  EXPECT_EQ(rowUtf8(b.pc->screen(), 7), "         non trovo una scheda grafica adatta");
}

// The saved program in the Debian GW-BASIC emulator, where it is installed:
// for strings where GW-BASIC and the rules here agree (scale 4, no TA, no
// paint) it draws the picture the workbench drew, clear and reset included.
TEST(Workbench, SavedProgramDrawsTheSamePixelsInGwBasic) {
  if (std::system("command -v pcbasic >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pcbasic is not installed";
  Bench b;
  b.enter({"BM20,20 R60 D40 L60 U40", "C1 BM30,30 M70,50 NU10 NL10 BR5 E5 F5 G5 H5"});
  b.key(pc::keys::f(3));
  b.enter({"C2 BM+10,-20 D30 R30 U30 L30", "M+5,5 C3 R2 0 Z"});
  b.key(pc::Key::character(12));
  b.enter({"U30 L30 C1 D20 BM0,0 R319 D150 L319 U150 BM160,100 NU50 ND50 NL50 NR50 C2 M200,150"});
  b.key(pc::keys::f(2));
  ASSERT_TRUE(b.run("--try --mode=1"));
  std::string program = b.saved();
  ASSERT_FALSE(program.empty());

  testing_support::TempDir dir;
  // The screen's bytes out before the program ends: CGA memory, even rows
  // from 0, odd rows from 8192, 80 bytes a row, four pixels a byte.
  program += "65000 DEF SEG=&HB800: BSAVE \"SCREEN.BIN\",0,16384: SYSTEM\r\n";
  dir.write("PROVA.BAS", program);
  const std::string command = "cd '" + dir.path() +
                              "' && timeout 120 pcbasic PROVA.BAS -q -n --sound=none "
                              "</dev/null >out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string memory = dir.read("SCREEN.BIN");
  ASSERT_GE(memory.size(), 7u + 16384u);  // BSAVE's header, then the bytes

  int differ = 0, lit = 0;
  for (int y = 0; y < 23 * 8; ++y)  // the picture's rows, above the workbench's two
    for (int x = 0; x < 320; ++x) {
      const auto byte = static_cast<uint8_t>(memory[7 + (y & 1) * 8192 + (y / 2) * 80 + x / 4]);
      const int theirs = (byte >> (6 - 2 * (x % 4))) & 3;
      const int ours = b.raster().get(x, y);
      lit += ours != 0;
      if (theirs != ours && differ++ < 10)
        ADD_FAILURE() << "(" << x << "," << y << "): " << ours << " here, " << theirs << " there";
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, 500);  // the last picture is there to compare
}

}  // namespace
