// The toolkit's programs run as modules through the launcher exactly as
// they run standalone: the same script of keys on the same files gives the
// same screen, the same beeps, the same files and the same end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cards/cardfile.h"
#include "launcher/launcher.h"
#include "platform/pc.h"
#include "platform/run/program.h"
#include "platform/testing/scripted.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

#ifdef NAVO_HAVE_VIEWER
#include "viewer/navo.h"
#endif
#ifdef NAVO_HAVE_KEYCARDS
#include "keycards/keycards.h"
#endif
#ifdef NAVO_HAVE_INDEXER
#include "indexer/indexer.h"
#endif
#ifdef NAVO_HAVE_DRAWDEMO
#include "drawdemo/drawdemo.h"
#endif
#ifdef NAVO_HAVE_GRAFIND
#include "grafind/grafind.h"
#endif

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Plays a list of programs twice over the same starting files and keys, first by calling the entry
// point directly and then through runLauncher, and compares what the two runs left behind. cases()
// builds the list from the modules compiled in, and play() turns one run into an Outcome. The runs
// share only the case itself: play() makes a new folder, device and machine each time, so files
// written by the first cannot reach the second.
struct Outcome {
  std::string seen;  // the screen at the program's last wait
  int frames = 0;
  std::string screen;           // the screen it left
  std::vector<uint8_t> pixels;  // and the graphics screen's
  int beeps = 0;
  // Stays -1 when the script runs out first, since that path sets scriptEnded and no status.
  int status = -1;
  bool scriptEnded = false;
  Files files;
};

// Binary mode keeps CR LF pairs as written, and the map sorts by name, so the unspecified order of
// directory_iterator cannot make two equal folders differ.
Files readFolder(const std::string& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    out[e.path().filename().string()] = s.str();
  }
  return out;
}

// start gets the machine and returns a status. A run may also end by ProgramExit, whose status
// goes in the same field, or by ScriptEnded, which is recorded as a result and not as a failure.
template <class Start>
Outcome play(const Files& files, const std::vector<pc::Key>& script, Start start) {
  testing_support::TempDir dir;
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  testing_support::InDir in(dir.path());
  pc::ScriptedDevice device;
  for (pc::Key k : script) device.type(k);
  Outcome o;
  {
    // The screen and pixels are copied inside this block, before the machine goes; the device it
    // was built on outlives it and is read afterwards.
    pc::Pc machine(device);
    try {
      o.status = start(machine);
    } catch (const pc::ProgramExit& e) {
      o.status = e.status;
    } catch (const pc::ScriptEnded&) {
      o.scriptEnded = true;
    }
    o.screen = testing_support::renderScreen(machine.screen());
    o.pixels = machine.graphics().raster().pixels();
  }
  o.seen = testing_support::renderScreen(device.lastFrame());
  o.frames = device.frames();
  o.beeps = device.beeps();
  o.files = readFolder(dir.path());
  return o;
}

// A one-card hypertext with its index, built here byte by byte.
Files oneCard() {
  // The text is 4 + 14 + 11 = 29 bytes, so the record starts at offset 4, just past the @1 line,
  // and is 25 bytes long. The sizes follow the strings, but start must stay equal to the beginning
  // of text.
  std::string text = "@1\r\nPrima scheda\r\nUna riga.\r\n";
  std::string start = "@1\r\n";
  cards::IndexRecord r;
  r.start = *cards::encodeMbfSingle(static_cast<double>(start.size()));
  r.length = static_cast<int16_t>(text.size() - start.size());
  uint8_t six[6];
  r.toBytes(six);
  // The length 6 is passed because the record may hold zero bytes, which would end a C string
  // early.
  return {{"NAVO.TXT", text},
          {"NAVO.IND", std::string(reinterpret_cast<char*>(six), 6)},
          {"CARTE.TXT", text}};
}

struct Case {
  const char* module;
  pc::ProgramMain run;
  Files files;
  std::vector<pc::Key> script;
};

std::vector<pc::Key> typed(std::string_view s) {
  std::vector<pc::Key> out;
  for (char c : s) out.push_back(pc::Key::character(static_cast<uint8_t>(c)));
  return out;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  using pc::keys::kAltF10;
  using pc::keys::kEsc;
  using pc::keys::kReturn;
#ifdef NAVO_HAVE_VIEWER
  out.push_back({"NAVO", viewer::runNavo, oneCard(), {pc::keys::f(1), pc::keys::kHome, kAltF10}});
  out.push_back({"NAVO", viewer::runNavo, {}, {kReturn, kReturn, kReturn}});
#endif
#ifdef NAVO_HAVE_KEYCARDS
  Files keycards = oneCard();
  keycards["KEYCARDS.TXT"] = keycards["NAVO.TXT"];
  keycards["KEYCARDS.IND"] = keycards["NAVO.IND"];
  out.push_back({"KEYCARDS",
                 keycards::runKeycards,
                 keycards,
                 {pc::keys::kAltF2, pc::Key::character('p'), kReturn, kAltF10}});
#endif
#ifdef NAVO_HAVE_INDEXER
  std::vector<pc::Key> keys = typed("carte\r");
  keys.push_back(kReturn);
  out.push_back({"INDEXER", indexer::runIndexer, oneCard(), keys});
#endif
#ifdef NAVO_HAVE_DRAWDEMO
  out.push_back({"DRAWDEMO", drawdemo::runDrawdemo, {}, {kReturn, kReturn, kEsc, kReturn}});
  // Stopped halfway, with the figures of the first steps on the screen.
  out.push_back({"DRAWDEMO", drawdemo::runDrawdemo, {}, {kReturn, kReturn, kReturn, kReturn}});
#endif
#ifdef NAVO_HAVE_GRAFIND
  out.push_back({"GRAFIND", grafind::runGrafind, {}, {kReturn, kReturn}});
#endif
  return out;
}

TEST(ModuleParity, SameAsStandalone) {
  auto all = cases();
  if (all.empty()) GTEST_SKIP() << "no program library built yet";
  for (const Case& c : all) {
    SCOPED_TRACE(c.module);
    Outcome alone = play(c.files, c.script, [&](pc::Machine& m) { return c.run(m, ""); });
    Outcome chained = play(c.files, c.script, [&](pc::Machine& m) {
      launcher::OneScreen one(m);
      // The run is expected to leave by an exception; should runLauncher return 0 after all, the
      // added 1000 keeps it from matching a standalone status of 0.
      return launcher::runLauncher(one, c.module, {NAVO_BIN_DIR}) + 1000;  // never returns
    });
    EXPECT_EQ(chained.seen, alone.seen);
    EXPECT_EQ(chained.frames, alone.frames);
    EXPECT_EQ(chained.screen, alone.screen);
    EXPECT_EQ(chained.beeps, alone.beeps);
    EXPECT_EQ(chained.status, alone.status);
    EXPECT_EQ(chained.scriptEnded, alone.scriptEnded);
    EXPECT_EQ(chained.files, alone.files);
    // Compared as a bool, so a mismatch prints this message and not the pixel vectors.
    EXPECT_TRUE(chained.pixels == alone.pixels) << "the graphics screens differ";
  }
}

}  // namespace
