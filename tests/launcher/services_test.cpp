// The service table end to end in one process: a guest Machine over the
// table of a host that serves from a recording machine. What the program
// asks must reach the host's machine unchanged, and what the machine gives
// back must reach the program unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/guest.h"
#include "launcher/host.h"
#include "tests/support/tempdir.h"

namespace {

// Drives the service table from the guest's side, through GuestMachine, GuestFiles, runGuest or
// the raw function pointers, and checks what arrives at a RecordingMachine on the host's side.
// That machine writes commands to a log and answers queries with set values, so a test can compare
// both directions. Its files are real HostFiles, which is why the tests that create files work in
// a temporary folder. HostTrouble is a type of its own, so catching it shows that the key call's
// exception came back.
struct HostTrouble {};

// Queries, key reads among them, leave no entry in log; draw does both, since it logs and also
// returns a result.
class RecordingMachine : public pc::Machine {
 public:
  std::vector<std::string> log;
  std::vector<pc::Key> keys;
  bool failKeys = false;

  void cls() override { log.push_back("cls"); }
  void locate(int r, int c) override { log.push_back("locate " + pair(r, c)); }
  int cursorRow() override { return 7; }
  int cursorColumn() override { return 42; }
  void setColor(uint8_t a) override { log.push_back("color " + std::to_string(a)); }
  uint8_t color() override { return 0x1e; }
  void print(std::string_view s) override { log.push_back("print " + std::string(s)); }
  void newLine() override { log.push_back("newLine"); }
  void fillToColumn(int c) override { log.push_back("fill " + std::to_string(c)); }
  void showCursor(bool v) override { log.push_back(v ? "cursor on" : "cursor off"); }
  void keyLabels(bool on) override { log.push_back(on ? "labels on" : "labels off"); }
  pc::Key inkey() override { return next(); }
  pc::Key getKey() override { return next(); }
  void flushKeys() override { log.push_back("flush"); }
  void beep() override { log.push_back("beep"); }
  void pause(double s) override { log.push_back("pause " + std::to_string(s)); }
  bool screenMode(int m) override { return m == 9; }
  // Both arguments show in the result: 3 and 201 give 501, and -1 and 0 give -100, so a lost sign
  // or a swap is noticed.
  int pixel(int x, int y) override { return x * 100 + y; }
  bool draw(std::string_view s) override {
    log.push_back("draw " + std::string(s));
    return s == "U5";
  }
  pc::Files& files() override { return files_; }

 private:
  static std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
  // Serves both inkey and getKey, oldest key first. An empty queue gives a blank Key at once, so
  // neither call waits.
  pc::Key next() {
    if (failKeys) throw HostTrouble{};
    if (keys.empty()) return pc::Key{};
    pc::Key k = keys.front();
    keys.erase(keys.begin());
    return k;
  }
  pc::HostFiles files_;
};

TEST(ServiceTable, EveryScreenKeyAndGraphicsCallCrossesUnchanged) {
  RecordingMachine host;
  host.keys = {pc::Key::character(0x82), pc::Key::extended(113)};
  launcher::HostServices services(host, "coda");
  rux::GuestMachine guest(*services.table());

  // A text with a NUL and a high byte: lengths travel, not terminators.
  guest.cls();
  guest.locate(3, 77);
  guest.setColor(0x70);
  guest.print(std::string_view("a\0\x82", 3));
  guest.newLine();
  guest.fillToColumn(20);
  guest.showCursor(true);
  guest.keyLabels(false);
  guest.flushKeys();
  guest.beep();
  guest.pause(0.5);
  EXPECT_FALSE(guest.draw("X"));
  EXPECT_TRUE(guest.draw("U5"));
  // Color 0x70 is 112 in decimal. The length 9 is 6 for "print " plus the 3 bytes of text; without
  // it the string would end at the NUL.
  std::vector<std::string> want = {
      "cls",     "locate 3,77", "color 112",      std::string("print a\0\x82", 9),
      "newLine", "fill 20",     "cursor on",      "labels off",
      "flush",   "beep",        "pause 0.500000", "draw X",
      "draw U5"};
  EXPECT_EQ(host.log, want);

  EXPECT_EQ(guest.cursorRow(), 7);
  EXPECT_EQ(guest.cursorColumn(), 42);
  EXPECT_EQ(guest.color(), 0x1e);
  EXPECT_EQ(guest.getKey(), pc::Key::character(0x82));
  EXPECT_EQ(guest.inkey(), pc::Key::extended(113));
  EXPECT_TRUE(guest.inkey().none());
  EXPECT_TRUE(guest.screenMode(9));
  EXPECT_FALSE(guest.screenMode(2));
  EXPECT_EQ(guest.pixel(3, 201), 501);
  EXPECT_EQ(guest.pixel(-1, 0), -100);
  EXPECT_EQ(std::string(services.table()->tail, services.table()->tail_len), "coda");
}

TEST(ServiceTable, MachineHelpersWorkInTheGuest) {
  RecordingMachine host;
  host.keys = {pc::Key::character('a'), pc::Key::character('b'), pc::keys::kBackspace,
               pc::Key::character('c'), pc::keys::kReturn};
  launcher::HostServices services(host, "");
  rux::GuestMachine guest(*services.table());
  // The backspace removes b before c arrives, and Return ends the line without being part of it.
  EXPECT_EQ(guest.readLine(), "ac");
  guest.printNumber(-25);
  EXPECT_EQ(host.log.back(), "print -25 ");
}

TEST(ServiceTable, FilesCrossTheTable) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  RecordingMachine host;
  launcher::HostServices services(host, "");
  rux::GuestMachine guest(*services.table());
  pc::Files& files = guest.files();

  auto out = files.open("prova.txt", pc::OpenMode::kCreate);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->write("@1\r\nciao\r\n", 10));
  EXPECT_TRUE(out->close());
  EXPECT_FALSE(out->close());  // the handle is gone, not reused

  auto in1 = files.open("PROVA.TXT", pc::OpenMode::kRead);  // found regardless of case
  ASSERT_TRUE(in1);
  EXPECT_EQ(in1->size(), 10);
  char buf[8] = {};
  // The file has 4 + 6 = 10 bytes, so a read of 8 from offset 4 is cut to the 6 that remain; a
  // read at offset 10 gives 0, the end of the file and not an error.
  EXPECT_EQ(in1->readAt(4, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "ciao\r\n");
  EXPECT_EQ(in1->readAt(10, buf, 1), 0);

  std::vector<pc::DirEntry> listed;
  EXPECT_TRUE(files.list("*.TXT", listed));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "prova.txt");
  EXPECT_FALSE(listed[0].directory);

  EXPECT_TRUE(files.rename("PROVA.TXT", "altro.txt"));
  EXPECT_EQ(dir.read("altro.txt"), "@1\r\nciao\r\n");
  EXPECT_FALSE(files.open("manca.txt", pc::OpenMode::kRead));
  EXPECT_TRUE(files.remove("ALTRO.TXT"));
  EXPECT_FALSE(files.remove("ALTRO.TXT"));
  EXPECT_NE(files.freeBytes(), 0);
}

// A replacement made through the table takes its name's place only when
// closed; one the module drops leaves the name as it was.
TEST(ServiceTable, ReplacementsCrossTheTable) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  dir.write("carte.ind", "vecchio");
  dir.write("carte.txt", "testo");
  RecordingMachine host;
  launcher::HostServices services(host, "");
  rux::GuestMachine guest(*services.table());
  pc::Files& files = guest.files();

  auto dropped = files.open("CARTE.IND", pc::OpenMode::kReplace);
  ASSERT_TRUE(dropped);
  EXPECT_TRUE(dropped->write("perso", 5));
  // Destroying the handle without close() abandons the replacement; the names listed next show
  // that no working file stays behind.
  dropped.reset();
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"carte.ind", "carte.txt"}));
  EXPECT_EQ(dir.read("carte.ind"), "vecchio");

  auto out = files.open("CARTE.IND", pc::OpenMode::kReplace);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->write("nuovo", 5));
  EXPECT_TRUE(out->close());
  EXPECT_EQ(dir.read("carte.ind"), "nuovo");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"carte.ind", "carte.txt"}));

  auto text = files.open("CARTE.TXT", pc::OpenMode::kRead);
  ASSERT_TRUE(text);
  // Checked first, because two empty ids would make the comparison below pass; idOf gives an empty
  // one for a missing file.
  ASSERT_TRUE(text->id());
  EXPECT_EQ(text->id(), files.idOf("carte.txt"));
  EXPECT_NE(text->id(), files.idOf("carte.ind"));
  EXPECT_FALSE(files.idOf("manca.txt"));
}

TEST(ServiceTable, MadeUpFileHandlesAreRefused) {
  RecordingMachine host;
  launcher::HostServices services(host, "");
  const RuxServices& t = *services.table();
  // An address that file_open never gave out. The calls still return RUX_OK; the refusal is in the
  // value written back, -1 for a size or count and 0 for a flag.
  RuxFile* bogus = reinterpret_cast<RuxFile*>(&host);
  // Starts at a value no refusal gives, so the -1 expected from file_size must have been written
  // by the call.
  int64_t v = 5;
  int ok = 1;
  EXPECT_EQ(t.file_size(t.ctx, bogus, &v), RUX_OK);
  EXPECT_EQ(v, -1);
  char b;
  EXPECT_EQ(t.file_read_at(t.ctx, bogus, 0, &b, 1, &v), RUX_OK);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(t.file_write(t.ctx, nullptr, "x", 1, &ok), RUX_OK);
  EXPECT_EQ(ok, 0);
  // Set back to 1, or the 0 left by file_write would hide a file_close that writes nothing.
  ok = 1;
  EXPECT_EQ(t.file_close(t.ctx, bogus, &ok), RUX_OK);
  EXPECT_EQ(ok, 0);
  // Not null at the start, so the null checked below must come from the call.
  RuxFile* f = reinterpret_cast<RuxFile*>(1);
  EXPECT_EQ(t.file_open(t.ctx, "x", 1, 7, &f), RUX_OK);  // no such mode
  EXPECT_EQ(f, nullptr);
}

// A program that waits for a key the host cannot give: the host's exception
// must end the program at once and come out on the host's side.
int waitsThenPrints(pc::Machine& m, std::string_view) {
  m.print("prima");
  m.getKey();
  // Not reached in the test below, where getKey does not return; its text in the log would mean
  // the guest ran on.
  m.print("dopo");
  return 0;
}

// The host's side keeps the exception: runGuest returns RUX_STOPPED, later table calls answer
// RUX_STOP, and rethrowIfStopped throws it again with its own type.
TEST(ServiceTable, HostExceptionStopsTheGuestAndIsRethrown) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  RecordingMachine host;
  host.failKeys = true;
  launcher::HostServices services(host, "");
  // A file left open by the stopped program is given back by the host.
  auto leftOpen = rux::GuestFiles(*services.table()).open("resta.txt", pc::OpenMode::kCreate);
  ASSERT_TRUE(leftOpen);
  EXPECT_EQ(rux::runGuest(services.table(), waitsThenPrints), RUX_STOPPED);
  EXPECT_EQ(host.log, std::vector<std::string>{"print prima"});
  // Once stopped, nothing more reaches the machine.
  const RuxServices& t = *services.table();
  EXPECT_EQ(t.print(t.ctx, "x", 1), RUX_STOP);
  EXPECT_EQ(host.log.size(), 1u);
  EXPECT_THROW(services.rethrowIfStopped(), HostTrouble);
}

TEST(ServiceTable, GuestEndsWithItsStatus) {
  struct Case {
    const char* what;
    pc::ProgramMain main;
    int want;
  };
  // A status is cut to its low byte: 256 + 3 is 259, which gives 3. The last case returns the
  // length of "coda", 4, and the thrown runtime_error becomes RUX_FAILED instead of leaving
  // runGuest.
  const Case cases[] = {
      {"returns", [](pc::Machine&, std::string_view) { return 4; }, 4},
      {"ends from deep inside",
       [](pc::Machine& m, std::string_view) -> int {
         m.beep();
         pc::endProgram(7);
       },
       7},
      {"breaks down", [](pc::Machine&, std::string_view) -> int { throw std::runtime_error("x"); },
       RUX_FAILED},
      {"status beyond a byte", [](pc::Machine&, std::string_view) { return 256 + 3; }, 3},
      {"reads its tail", [](pc::Machine&, std::string_view t) { return int(t.size()); }, 4},
  };
  for (const Case& c : cases) {
    RecordingMachine host;
    launcher::HostServices services(host, "coda");
    EXPECT_EQ(rux::runGuest(services.table(), c.main), c.want) << c.what;
  }
}

TEST(ServiceTable, GuestRefusesAnOlderTable) {
  RecordingMachine host;
  launcher::HostServices services(host, "");
  RuxServices old = *services.table();
  // Makes the copied table claim to end where free_bytes begins, so that entry counts as absent.
  // The program itself would return 0, so RUX_FAILED can come only from the refusal. A null table
  // is refused the same way.
  old.size = offsetof(RuxServices, free_bytes);
  EXPECT_EQ(rux::runGuest(&old, [](pc::Machine&, std::string_view) { return 0; }), RUX_FAILED);
  EXPECT_EQ(rux::runGuest(nullptr, [](pc::Machine&, std::string_view) { return 0; }), RUX_FAILED);
}

}  // namespace
