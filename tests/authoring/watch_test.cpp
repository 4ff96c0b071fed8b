// navo --watch's look at the text: what a change writes, what it draws and
// what it notes; and the viewer's wait that looks meanwhile.
#include "authoring/watch.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <variant>

#include "platform/memfiles.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/support/golden.h"
#include "tests/viewer/fixture.h"
#include "viewer/navo.h"

namespace {

using testing_support::rowUtf8;
using viewer_test::buildCardFiles;
namespace keys = pc::keys;

// Memory files whose text a test saves anew, as an editor does. Every
// version stays alive: a reader opened before a save still reads its own.
class EditedFiles : public pc::MemoryFiles {
 public:
  void save(const std::string& name, std::string bytes) {
    versions_.push_back(std::make_unique<std::string>(std::move(bytes)));
    add(name, *versions_.back());
  }
  std::string at(std::string_view name) const {
    auto b = bytes(name);
    return b ? std::string(*b) : "(none)";
  }
  bool refuseReplace = false;
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    if (refuseReplace && mode == pc::OpenMode::kReplace) return nullptr;
    return pc::MemoryFiles::open(name, mode);
  }

 private:
  std::deque<std::unique_ptr<std::string>> versions_;
};

const viewer_test::CardFiles kTwo = buildCardFiles({{1, {"Uno", ":F1=2"}}, {2, {"Due", ":R=1"}}});
const viewer_test::CardFiles kChanged =
    buildCardFiles({{1, {"Uno", ":F1=2"}}, {2, {"Due cambiata", "altro", ":R=1 F2=9"}}});
const viewer_test::CardFiles kOnlyOne = buildCardFiles({{1, {"Solo uno"}}});
const viewer_test::CardFiles kNoCardOne = buildCardFiles({{3, {"Tre"}}});

TEST(TextWatch, EachChangeWritesTheIndexTheIndexerWrites) {
  EditedFiles files;
  authoring::TextWatch watch(files, "GUIDA");
  EXPECT_FALSE(watch.changed());  // no text yet
  files.save("GUIDA.TXT", kTwo.text);
  EXPECT_TRUE(watch.changed());  // the first look: there was no index
  EXPECT_EQ(files.at("GUIDA.IND"), kTwo.index);
  EXPECT_EQ(watch.note(), "");
  EXPECT_FALSE(watch.changed());
  files.save("GUIDA.TXT", kTwo.text);  // saved again, nothing changed
  EXPECT_FALSE(watch.changed());

  files.save("GUIDA.TXT", kChanged.text);
  EXPECT_TRUE(watch.changed());
  EXPECT_EQ(files.at("GUIDA.IND"), kChanged.index);
  EXPECT_EQ(watch.note(), "Segnalazioni nel testo: 1, le elenca cardcheck GUIDA");

  files.refuseReplace = true;
  files.save("GUIDA.TXT", kOnlyOne.text);
  EXPECT_TRUE(watch.changed());
  EXPECT_EQ(watch.note(), "Non riesco ad aprire il file indice GUIDA.IND");
  EXPECT_EQ(files.at("GUIDA.IND"), kChanged.index);  // left as it was

  files.refuseReplace = false;
  files.remove("GUIDA.TXT");  // an editor between two steps of its save
  EXPECT_FALSE(watch.changed());
  files.save("GUIDA.TXT", kOnlyOne.text);
  EXPECT_FALSE(watch.changed());  // what the last look read, once more
}

TEST(TextWatch, TheFirstLookLeavesAnIndexThatIsUpToDate) {
  EditedFiles files;
  files.save("GUIDA.TXT", kTwo.text);
  files.save("GUIDA.IND", kTwo.index);
  authoring::TextWatch watch(files, "GUIDA");
  EXPECT_TRUE(watch.changed());
  EXPECT_EQ(files.at("GUIDA.IND"), kTwo.index);
  files.refuseReplace = true;  // nothing is written for an index as it should be
  files.save("GUIDA.TXT", kChanged.text);
  files.save("GUIDA.IND", kChanged.index);
  EXPECT_TRUE(watch.changed());
  EXPECT_EQ(watch.note(), "Segnalazioni nel testo: 1, le elenca cardcheck GUIDA");
}

std::string screenText(const pc::TextScreen& s) {
  std::string all;
  for (int r = 4; r <= 22; ++r) all += rowUtf8(s, r) + "\n";
  return all;
}

TEST(TextWatch, TheCardOnScreenIsDrawnAnewOrCardOneWhenItIsGone) {
  pc::ScriptedDevice device;
  auto owned = std::make_unique<EditedFiles>();
  EditedFiles& files = *owned;
  pc::Pc machine(device, std::move(owned));
  files.save("GUIDA.TXT", kTwo.text);
  authoring::TextWatch watch(files, "GUIDA");
  viewer::Viewer v(machine, viewer::navoConfig());
  ASSERT_TRUE(watch.changed());
  ASSERT_TRUE(v.start("GUIDA"));
  ASSERT_EQ(v.showCard(2), "");

  EXPECT_FALSE(watch.look(v));
  files.save("GUIDA.TXT", kChanged.text);
  EXPECT_TRUE(watch.look(v));
  EXPECT_EQ(v.shownCard(), 2);
  EXPECT_NE(screenText(machine.screen()).find("Due cambiata"), std::string::npos);
  EXPECT_EQ(v.note(), "Segnalazioni nel testo: 1, le elenca cardcheck GUIDA");

  files.save("GUIDA.TXT", kOnlyOne.text);
  EXPECT_TRUE(watch.look(v));
  EXPECT_EQ(v.shownCard(), 1);
  EXPECT_NE(screenText(machine.screen()).find("Solo uno"), std::string::npos);
  EXPECT_EQ(screenText(machine.screen()).find("Due"), std::string::npos);
  EXPECT_EQ(v.note(), "");

  files.save("GUIDA.TXT", kNoCardOne.text);
  EXPECT_TRUE(watch.look(v));
  EXPECT_EQ(v.note(), "La scheda 1 non esiste");
  EXPECT_NE(screenText(machine.screen()).find("Solo uno"), std::string::npos);  // stays
  EXPECT_EQ(files.at("GUIDA.IND"), kNoCardOne.index);
}

// Keys, and timer ticks in which none comes: the viewer's wait with a look
// meanwhile, without a clock.
class TickingDevice : public pc::Device {
 public:
  struct Tick {};
  std::deque<std::variant<pc::Key, Tick>> script;
  int beeps = 0;
  pc::TextScreen last;

  void present(const pc::TextScreen& s) override { last = s; }
  pc::Key nextKey(int timeout_ms) override {
    if (timeout_ms == 0) return {};  // nothing typed ahead
    if (script.empty()) throw pc::ScriptEnded{};
    auto next = script.front();
    script.pop_front();
    if (std::holds_alternative<Tick>(next)) return {};
    return std::get<pc::Key>(next);
  }
  void beep() override { ++beeps; }
  uint64_t nowMs() override { return 0; }
  void sleepMs(int) override {}
};

TEST(ViewerWhileWaiting, ALookThatDrawsEndsTheWaitAndItsNoteStandsUntilAKey) {
  TickingDevice device;
  auto memory = std::make_unique<viewer_test::MemoryFiles>();
  memory->files["NAVO.TXT"] = kTwo.text;
  memory->files["NAVO.IND"] = kTwo.index;
  pc::Pc machine(device, std::move(memory));
  using T = TickingDevice::Tick;
  device.script = {T{}, T{}, T{}, keys::f(5), T{}, keys::f(1), T{}, keys::kAltF10};

  std::vector<std::string> statusSeen;  // the status line at each look
  int looks = 0;
  viewer::ViewerConfig config = viewer::navoConfig();
  config.whileWaiting = [&](viewer::Viewer& v) {
    std::string status = machine.screen().rowText(24).substr(2, 76);
    statusSeen.push_back(status.erase(status.find_last_not_of(' ') + 1));
    if (++looks != 2) return false;
    v.setNote("Nota");
    return true;
  };
  EXPECT_EQ(viewer::runViewer(machine, config, ""), 0);
  std::string prompt = config.prompt;
  prompt.erase(prompt.find_last_not_of(' ') + 1);
  EXPECT_EQ(statusSeen, (std::vector<std::string>{prompt, prompt,
                                                  "Nota",     // the new pass
                                                  "Nota",     // F5 was refused: the same wait
                                                  prompt}));  // F1 led on
  EXPECT_EQ(device.beeps, 1);
  EXPECT_TRUE(device.script.empty());
}

}  // namespace
