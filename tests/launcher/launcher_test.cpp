// The launcher's own steps: the name it takes from the tail, the file name
// the run service looks for, and the two error screens with their wait.
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include "launcher/runservice.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::rowUtf8;

TEST(LauncherName, TailBecomesTheModuleName) {
  struct Case {
    std::string tail, want;
  } cases[] = {
      {"gioco", "GIOCO"},
      {"   gioco", "GIOCO"},
      {"gioco  ", "GIOCO  "},  // trailing blanks belong to the name
      {"Gioco.exe", "GIOCO.EXE"},
      {"abcdefghijklm", "ABCDEFGHIJKL"},
      {"..\\giochi\\gioco", "..\\GIOCHI\\GI"},
      {"\x84\x94\x81\x82\xa4\x86\x87", "\x8e\x99\x9a\x90\xa5\x8f\x80"},
      // Accented letters without a capital of their own stay as they are.
      {"\x85\x8a\x97\x8d\x95", "\x85\x8a\x97\x8d\x95"},
      {"z{@`1_", "Z{@`1_"},
      {"", ""},
      {"    ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::moduleName(c.tail), c.want) << c.tail;
}

TEST(LauncherName, ExtensionAddedOnlyWhenMissing) {
  struct Case {
    std::string name, want;
  } cases[] = {
      {"GIOCO", "GIOCO.RUX"},
      {"GIOCO.EXE", "GIOCO.EXE"},
      {"GIOCO.", "GIOCO."},
      {"GIOCO.R", "GIOCO.R"},
      {"A.BCDE", "A.BCDE.RUX"},  // the dot stands before the last four characters
      {"..\\GIOCO", "..\\GIOCO.RUX"},
      {"DIR.X\\GIOCO", "DIR.X\\GIOCO.RUX"},
      {"DIR.X/GIOCO", "DIR.X/GIOCO.RUX"},
      {"A\\.B", "A\\.B"},
      {"", ".RUX"},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::moduleFileName(c.name), c.want) << c.name;
}

TEST(LauncherName, ModuleFoldersMatchNamesAsTheCurrentFolderDoes) {
  testing_support::TempDir mods, here;
  mods.write("perch\xC3\xA9.rux", "x");
  here.write("citt\xC3\xA0\xC3\xA9.rux", "x");
  testing_support::InDir in(here.path());
  // The launcher puts names in capitals: \x90 is É, whose small letter is é.
  EXPECT_EQ(launcher::findModule("CITT\x85\x90.RUX", {mods.path()}), "citt\xC3\xA0\xC3\xA9.rux");
  EXPECT_EQ(launcher::findModule("PERCH\x90.RUX", {mods.path()}),
            mods.path() + "/perch\xC3\xA9.rux");
  EXPECT_EQ(launcher::findModule("ALTRO.RUX", {mods.path()}), "");
}

TEST(LauncherName, ModuleFoldersOfTheBinary) {
  using V = std::vector<std::string>;
  EXPECT_EQ(launcher::moduleFolders("/opt/navo/bin/launcher"),
            (V{"/opt/navo/bin", "/opt/navo/lib/navo-toolkit"}));
  EXPECT_EQ(launcher::moduleFolders("/home/x/build/tools/launcher"), (V{"/home/x/build/tools"}));
  EXPECT_EQ(launcher::moduleFolders("/launcher"), (V{"/"}));
  EXPECT_EQ(launcher::moduleFolders("launcher"), V{});
}

// The launcher run on the scripted device in an empty folder.
struct LauncherRun {
  pc::ScriptedDevice device;
  pc::Pc pc{device};
  int status = -1;

  void launch(std::string_view tail) {
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    try {
      status = launcher::runLauncher(pc, tail);
    } catch (const pc::ProgramExit& e) {
      status = 1000 + e.status;  // never expected here: no module can start
    }
  }
};

TEST(LauncherError, Screens) {
  struct Case {
    const char* golden;
    std::string tail;
    std::string row2;
  } cases[] = {
      {"launcher_no_name", "", "- Manca il nome del file .RUX da lanciare! -   (premi Return)"},
      {"launcher_blank_name", "     ",
       "- Manca il nome del file .RUX da lanciare! -   (premi Return)"},
      {"launcher_missing", "gioco", "- Non trovo alcun file GIOCO.RUX -   (premi Return)"},
      {"launcher_with_extension", "GIOCO.EXE",
       "- Non trovo alcun file GIOCO.EXE.RUX -   (premi Return)"},
      {"launcher_long_name", "programmalung",
       "- Non trovo alcun file PROGRAMMALUN.RUX -   (premi Return)"},
      {"launcher_capitals",
       "  citt\x85 b\x82"
       "b\x82",
       "- Non trovo alcun file CITT\xc3\xa0 B\xc3\x89"
       "B\xc3\x89.RUX -   (premi Return)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    LauncherRun r;
    r.device.type(pc::keys::kReturn);
    r.launch(c.tail);
    EXPECT_EQ(r.status, launcher::kErrorStatus);
    EXPECT_EQ(rowUtf8(r.pc.screen(), 1), "");
    EXPECT_EQ(rowUtf8(r.pc.screen(), 2), c.row2);
    EXPECT_EQ(r.pc.screen().cursorRow(), 3);  // the new line after Return
    EXPECT_EQ(r.device.beeps(), 1);
    EXPECT_GOLDEN(r.pc.screen(), c.golden);
  }
}

TEST(LauncherError, TrailingBlanksStayInTheMessage) {
  LauncherRun r;
  r.device.type(pc::keys::kReturn);
  r.launch("gioco  ");
  const pc::TextScreen& s = r.pc.screen();
  std::string row;
  for (int c = 1; c <= 40; ++c) row += static_cast<char>(s.at(2, c).ch);
  EXPECT_EQ(row, "- Non trovo alcun file GIOCO  .RUX -   (");
}

TEST(LauncherError, KeysTypedBeforeAreDroppedAndOthersBeep) {
  LauncherRun r;
  // A Return typed ahead must not answer the message.
  r.device.typeAhead({pc::keys::kReturn, pc::Key::character('x')});
  r.device.type({pc::Key::character('a'), pc::keys::kEsc, pc::keys::f(1), pc::keys::kAltF10});
  r.device.type(pc::keys::kReturn);
  r.launch("gioco");
  EXPECT_EQ(r.status, launcher::kErrorStatus);
  EXPECT_EQ(r.device.beeps(), 1 + 4);
  EXPECT_TRUE(r.device.scriptDone());
}

// The wait for Return blocks in the device until a key comes: a timed wait
// would wake the launcher every tick.
TEST(LauncherError, WaitsWithoutWakingUp) {
  LauncherRun r;
  r.device.type(pc::Key::character('a')).type(pc::keys::f(1)).type(pc::keys::kReturn);
  r.launch("gioco");
  EXPECT_TRUE(r.device.scriptDone());
  EXPECT_EQ(r.device.waits(), 3);
  EXPECT_EQ(r.device.timedWaits(), 0);
}

TEST(LauncherError, WaitsUntilReturn) {
  LauncherRun r;
  r.device.type(pc::Key::character('a'));
  EXPECT_THROW(r.launch(""), pc::ScriptEnded);
  EXPECT_EQ(r.device.beeps(), 2);
}

}  // namespace
