// The run service on real files: what it turns down (and that nothing of
// such a file runs), and real modules run through the launcher on the
// scripted device.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "launcher/launcher.h"
#include "launcher/modulefile.h"
#include "launcher/rux.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/launcher/elf_edit.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::fileBytes;

namespace fs = std::filesystem;
using testing_support::ElfEdit;
using testing_support::rowUtf8;

const std::string kFixtures = NAVO_TEST_RUX_DIR;
const std::string kBin = NAVO_BIN_DIR;

// A Screens that records what the launcher asked for.
struct Watched : launcher::Screens {
  // Both calls give the same machine, so what the launcher and the module draw lands on one
  // screen; consoles and asked tell which of them wanted it.
  explicit Watched(pc::Machine& m) : m(m) {}
  pc::Machine& console() override {
    ++consoles;
    return m;
  }
  pc::Machine& forModule(bool fullScreen) override {
    asked.push_back(fullScreen);
    return m;
  }
  pc::Machine& m;
  int consoles = 0;
  std::vector<bool> asked;
};

// One run of the launcher. The members are made in this order because each refers to the one
// before it. A ScriptEnded is not caught, so it passes through run() to the test.
struct Launch {
  pc::ScriptedDevice device;
  pc::Pc pc{device};
  Watched screens{pc};
  int status = -1;
  bool ended = false;  // through the module, not the launcher's own steps

  void run(std::string_view tail, const std::vector<std::string>& folders = {}) {
    try {
      status = launcher::runLauncher(screens, tail, folders);
    } catch (const pc::ProgramExit& e) {
      status = e.status;
      ended = true;
    }
  }
};

// A copy of a module with a few bytes changed.
std::string patched(const std::string& bytes, size_t at, std::string_view with) {
  // As many bytes go out as come in, so the file keeps its length and every later offset still
  // holds.
  std::string out = bytes;
  out.replace(at, with.size(), with);
  return out;
}

// A fixture module changed by `edit`.
std::string edited(const char* fixture, const std::function<void(ElfEdit&)>& edit) {
  ElfEdit e(fileBytes(kFixtures + "/" + fixture));
  edit(e);
  return e.bytes();
}

// The parts of the descriptor the edits move.
uint64_t descriptorAt(ElfEdit& e) {
  // st_value is an address in the loaded module, not a file offset: it can be compared with the
  // r_offset of a relocation but must not be given to at() or zero().
  return e.symbol(RUX_DESCRIPTOR_NAME).st_value;
}
// Added to the descriptor's address, these give the addresses that the relocations of the two
// pointers write to.
constexpr uint64_t kNameSlot = offsetof(RuxModule, name);
constexpr uint64_t kEntrySlot = offsetof(RuxModule, entry);

// A .gnu.hash table opens with four 32-bit words, 16 bytes in all; the third, at byte 8, counts
// the address-sized words of the bloom filter that follows. With a count of 1 in a 64-bit module,
// bytes 16 to 23 are cleared. A filter of zeros answers "not here" for every name, so a lookup
// ends before the buckets.
void zeroGnuBloom(ElfEdit& e) {
  const auto* h = e.section(".gnu.hash");
  if (h) e.zero(h->sh_offset + 16, e.at<uint32_t>(h->sh_offset + 8) * sizeof(ElfW(Addr)));
}

TEST(ModuleCheck, NotAModuleIsTurnedDownBeforeAnyOfItRuns) {
  const std::string sample = fileBytes(kBin + "/SAMPLE.RUX");
  ASSERT_GT(sample.size(), 1000u);
  struct Case {
    const char* what;
    std::string bytes;  // written as GIOCO.RUX (a folder and a FIFO are made instead)
    launcher::RunError want;
  } cases[] = {
      {"text file", "Questo non e' un modulo.\r\n", launcher::RunError::kNotElf},
      {"empty file", "", launcher::RunError::kNotElf},
      {"program (PIE)", fileBytes(kFixtures + "/program_pie"),
       launcher::RunError::kNotSharedObject},
      {"program (fixed)", fileBytes(kFixtures + "/program_fixed"),
       launcher::RunError::kNotSharedObject},
      {"shared object without descriptor", fileBytes(kFixtures + "/NODESC.RUX"),
       launcher::RunError::kNoDescriptor},
      {"wrong ABI version", fileBytes(kFixtures + "/BADABI.RUX"), launcher::RunError::kBadVersion},
      {"wrong magic", fileBytes(kFixtures + "/BADMAGIC.RUX"), launcher::RunError::kBadMagic},
      {"another processor", patched(sample, 18, "\xb7\x00"), launcher::RunError::kWrongMachine},
      {"32-bit class", patched(sample, 4, "\x01"), launcher::RunError::kWrongMachine},
      {"cut short", sample.substr(0, sample.size() / 2), launcher::RunError::kNoDescriptor},
      {"missing library", fileBytes(kFixtures + "/NEEDSDEP.RUX"), launcher::RunError::kLoadFailed},
      // What the loader would not find, though the sections say it is there.
      {"bloom filter zeroed", edited("MARKED.RUX", zeroGnuBloom),
       launcher::RunError::kNoDescriptor},
      {"bloom filter zeroed beside a SysV table", edited("MARKEDBOTH.RUX", zeroGnuBloom),
       launcher::RunError::kNoDescriptor},
      {"hash buckets emptied",
       edited("MARKED.RUX",
              [](ElfEdit& e) {
                // The buckets come after the filter, 4 bytes each, and the first word of the table
                // counts them: with one filter word of 8 bytes they start at byte 24. The filter
                // is left alone, so a lookup gets past it and then finds an empty bucket.
                const auto* h = e.section(".gnu.hash");
                if (!h) return;
                uint64_t bloom = e.at<uint32_t>(h->sh_offset + 8);
                e.zero(h->sh_offset + 16 + bloom * sizeof(ElfW(Addr)),
                       e.at<uint32_t>(h->sh_offset) * 4);
              }),
       launcher::RunError::kNoDescriptor},
      {"SysV hash buckets emptied",
       edited("MARKEDSYSV.RUX",
              [](ElfEdit& e) {
                // The older table has two 32-bit words, the bucket count first, and then the
                // buckets at byte 8. A bucket of 0 names the null symbol, which ends the chain at
                // once.
                const auto* h = e.section(".hash");
                if (h) e.zero(h->sh_offset + 8, e.at<uint32_t>(h->sh_offset) * 4);
              }),
       launcher::RunError::kNoDescriptor},
      {"descriptor hidden",
       edited("MARKED.RUX",
              [](ElfEdit& e) { e.symbol(RUX_DESCRIPTOR_NAME).st_other = STV_HIDDEN; }),
       launcher::RunError::kNoDescriptor},
      {"descriptor of a hidden version",
       edited("MARKED.RUX",
              [](ElfEdit& e) {
                // .gnu.version has one 16-bit entry for each dynamic symbol, in the same order, so
                // the symbol's index times 2 is its place. The top bit of 0x8002 marks the version
                // as hidden, and dlsym, which asks for no version, passes over such a symbol.
                const auto* v = e.section(".gnu.version");
                if (v)
                  e.at<uint16_t>(v->sh_offset + 2 * e.symbolIndex(RUX_DESCRIPTOR_NAME)) = 0x8002;
              }),
       launcher::RunError::kNoDescriptor},
      {"a relocation over the magic number",
       edited("MARKED.RUX",
              [](ElfEdit& e) {
                // The bytes in the file still show the right magic number, but the loader would
                // write the name's pointer over it. That counts as no descriptor, not as a bad
                // magic number.
                uint64_t d = descriptorAt(e);
                e.relocationAt(d + kNameSlot).r_offset = d;
              }),
       launcher::RunError::kNoDescriptor},
      // An entry the loader would leave null.
      {"null entry", fileBytes(kFixtures + "/NULLENTRY.RUX"), launcher::RunError::kNoEntry},
      {"entry without its relocation",
       edited("MARKED.RUX",
              [](ElfEdit& e) {
                // The entry's relocation is turned to the name instead, so nothing would write the
                // entry and it would stay as the file has it.
                uint64_t d = descriptorAt(e);
                e.relocationAt(d + kEntrySlot).r_offset = d + kNameSlot;
              }),
       launcher::RunError::kNoEntry},
      {"folder", "", launcher::RunError::kUnreadable},
      {"fifo", "", launcher::RunError::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder each time, so that a RAN.TXT seen below can only come from this case.
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    if (std::string(c.what) == "folder") {
      ASSERT_EQ(::mkdir("GIOCO.RUX", 0755), 0);
    } else if (std::string(c.what) == "fifo") {
      // Opening a FIFO for reading normally waits for a writer, and none comes here, so a run
      // service that opened it that way would hang the test.
      ASSERT_EQ(::mkfifo("GIOCO.RUX", 0644), 0);
    } else {
      dir.write("GIOCO.RUX", c.bytes);
    }
    pc::ScriptedDevice device;
    pc::Pc pc(device);
    Watched screens(pc);
    EXPECT_EQ(launcher::runModule("GIOCO", screens, {}), c.want)
        << launcher::describe(launcher::runModule("GIOCO", screens, {}));

    // The same file through the whole launcher: whatever the reason inside, the user gets the
    // message of a file not found, and no screen has been asked for on the module's behalf.
    Launch l;
    l.device.type(pc::keys::kReturn);
    l.run("gioco");
    EXPECT_FALSE(l.ended);
    EXPECT_EQ(l.status, launcher::kErrorStatus);
    EXPECT_EQ(rowUtf8(l.pc.screen(), 2), "- Non trovo alcun file GIOCO.RUX -   (premi Return)");
    EXPECT_TRUE(l.screens.asked.empty()) << "a device was opened for it";
    EXPECT_FALSE(fs::exists("RAN.TXT")) << "code of the file ran";
  }
}

// The file checked is the file loaded. A module that passes the check (and
// is refused once loaded, so that every try loads it again) is swapped
// over and over for a file the check refuses, which leaves the marker when
// any of its code runs; the run service tries meanwhile.
TEST(ModuleCheck, AFileSwappedInAfterTheCheckNeverRuns) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  dir.write("GOOD.BIN", fileBytes(kFixtures + "/RETRACTS.RUX"));
  dir.write("BAD.BIN", fileBytes(kFixtures + "/NODESC.RUX"));
  // The name is switched between hard links by rename, so it holds one whole file or the other at
  // any moment, and a half-written one cannot blur the result.
  ASSERT_EQ(::link("GOOD.BIN", "GIOCO.RUX"), 0);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (bool good = false; !stop; good = !good) {
      ::unlink("NEXT.TMP");
      if (::link(good ? "GOOD.BIN" : "BAD.BIN", "NEXT.TMP") == 0) ::rename("NEXT.TMP", "GIOCO.RUX");
    }
  });
  std::map<launcher::RunError, int> seen;
  // Stops at the first marker, which is already the failure. Which refusal each try meets depends
  // on the timing, so the counts in seen serve only the message.
  for (int i = 0; i < 2000 && !fs::exists("RAN.TXT"); ++i) {
    pc::ScriptedDevice device;
    pc::Pc pc(device);
    Watched screens(pc);
    ++seen[launcher::runModule("GIOCO", screens, {})];
  }
  // The thread has to be joined before stop, which it reads, goes away; a std::thread not yet
  // joined when destroyed would end the whole program.
  stop = true;
  swapper.join();
  std::string outcomes;
  for (const auto& [e, n] : seen)
    outcomes += std::string(launcher::describe(e)) + ": " + std::to_string(n) + "; ";
  EXPECT_FALSE(fs::exists("RAN.TXT")) << "the file swapped in ran (" << outcomes << ")";
}

// The same without a race: the name comes to hold another file, or none,
// between the check and the load. The file checked is turned down then,
// and nothing of either file runs.
TEST(ModuleCheck, ANameNoLongerHoldingTheFileCheckedIsTurnedDown) {
  struct Case {
    const char* what;
    std::function<void(const testing_support::TempDir&)> change;
    bool loads;
  } cases[] = {
      {"unchanged", [](const testing_support::TempDir&) {}, true},
      {"another file renamed over it",
       [](const testing_support::TempDir& d) {
         d.write("BAD.BIN", fileBytes(kFixtures + "/NODESC.RUX"));
         ::rename("BAD.BIN", "GIOCO.RUX");
       },
       false},
      {"removed", [](const testing_support::TempDir&) { ::unlink("GIOCO.RUX"); }, false},
      {"written again alike",
       [](const testing_support::TempDir& d) {
         ::unlink("GIOCO.RUX");
         // The bytes are the same but the file is a new one, and that is enough to be refused.
         d.write("GIOCO.RUX", fileBytes(kFixtures + "/MARKED.RUX"));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    dir.write("GIOCO.RUX", fileBytes(kFixtures + "/MARKED.RUX"));  // passes; leaves the marker
    // The object is made before the change and used after it, so load() has to notice by itself
    // that the name now leads elsewhere.
    launcher::ModuleFile file("GIOCO.RUX");
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file.inspect().verdict, launcher::ElfVerdict::kModule);
    c.change(dir);
    // Set to another error first, so that kChanged can only come from load().
    launcher::RunError error = launcher::RunError::kMissing;
    void* handle = file.load(&error);
    EXPECT_EQ(handle != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_EQ(error, launcher::RunError::kChanged) << launcher::describe(error);
    }
    // The marker is left while loading, so it must be there exactly when a handle came back.
    EXPECT_EQ(fs::exists("RAN.TXT"), c.loads);
    if (handle) ::dlclose(handle);
  }
}

// A module that passed the check runs its constructors as it loads; one
// that takes its descriptor back there is refused before its entry.
TEST(ModuleCheck, ADescriptorItsConstructorChangedIsRefusedBeforeTheEntry) {
  struct Case {
    const char* fixture;
    launcher::RunError want;
  } cases[] = {{"RETRACTS.RUX", launcher::RunError::kBadMagic},
               {"RETRACTSENTRY.RUX", launcher::RunError::kNoEntry}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    dir.write("GIOCO.RUX", fileBytes(kFixtures + "/" + c.fixture));
    pc::ScriptedDevice device;
    pc::Pc pc(device);
    Watched screens(pc);
    // The check reads the file, where the descriptor is still right, so these refusals can only
    // come from a second look once the constructors have run.
    EXPECT_EQ(launcher::runModule("GIOCO", screens, {}), c.want);
    Launch l;
    l.device.type(pc::keys::kReturn);
    l.run("gioco");
    EXPECT_FALSE(l.ended) << "the entry ran";
    EXPECT_EQ(l.status, launcher::kErrorStatus);
    EXPECT_EQ(rowUtf8(l.pc.screen(), 2), "- Non trovo alcun file GIOCO.RUX -   (premi Return)");
  }
}

// What the loader finds is a module, whatever the sections say.
TEST(ModuleCheck, TheLoadersViewDecides) {
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"no section headers",
       edited("ENDS7.RUX",
              [](ElfEdit& e) {
                // The loader works from the program headers, so the module runs without any of
                // this. After the edit ElfEdit can find no section in it.
                e.header().e_shoff = 0;
                e.header().e_shnum = 0;
                e.header().e_shstrndx = 0;
              }),
       7},
      {"SysV hash table only", fileBytes(kFixtures + "/MARKEDSYSV.RUX"), 6},
      {"both hash tables", fileBytes(kFixtures + "/MARKEDBOTH.RUX"), 6},
      {"entry set through its symbol", fileBytes(kFixtures + "/EXPORTED.RUX"), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    dir.write("GIOCO.RUX", c.bytes);
    Launch l;
    l.device.type(pc::keys::kReturn);  // for the message, should it come
    l.run("gioco");
    EXPECT_TRUE(l.ended);
    EXPECT_EQ(l.status, c.status);
  }
}

TEST(ModuleRun, SampleWritesReadsKeysAndEndsWithItsStatus) {
  struct Case {
    pc::Key last;
    int status;
  } cases[] = {{pc::keys::kReturn, 0}, {pc::keys::kEsc, 1}};
  for (const auto& c : cases) {
    testing_support::TempDir dir;  // empty: the module comes from the module folder
    testing_support::InDir in(dir.path());
    Launch l;
    l.device.type(pc::Key::character('a'));
    l.device.type(pc::keys::f(1));
    l.device.type(c.last);
    l.run("sample", {kBin});
    EXPECT_TRUE(l.ended);
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.screens.asked, std::vector<bool>{true});  // a full-screen module
    EXPECT_EQ(l.screens.consoles, 0);
    const pc::TextScreen& s = l.pc.screen();
    EXPECT_EQ(rowUtf8(s, 1), " Modulo di esempio");
    EXPECT_EQ(s.at(1, 2).attr, pc::attr::kInverse);
    EXPECT_EQ(rowUtf8(s, 3), "Premi dei tasti: Return finisce, Esc esce.");
    // The character 'a' has code 97, and F1 is the extended code 59 after a 0. The last key only
    // ends the module, so row 6 stays blank.
    EXPECT_EQ(rowUtf8(s, 4), "tasto 97");
    EXPECT_EQ(rowUtf8(s, 5), "tasto esteso 0,59");
    EXPECT_EQ(rowUtf8(s, 6), "");
    EXPECT_TRUE(l.device.scriptDone());
  }
}

TEST(ModuleRun, HostExceptionComesThroughTheModule) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  {
    Launch l;
    l.device.type(pc::Key::character('a'));
    // The script runs out while the module waits for a key. That exception belongs to the host, so
    // it must come out as it is and not be taken for a module that broke down.
    EXPECT_THROW(l.run("sample", {kBin}), pc::ScriptEnded);
    EXPECT_EQ(rowUtf8(l.pc.screen(), 4), "tasto 97");
  }
  // The module can be run again afterwards.
  Launch again;
  again.device.type(pc::keys::kEsc);
  again.run("SAMPLE.RUX", {kBin});
  EXPECT_TRUE(again.ended);
  EXPECT_EQ(again.status, 1);
}

TEST(ModuleRun, WhereTheModuleIsFound) {
  const std::string ends7 = fileBytes(kFixtures + "/ENDS7.RUX");
  struct Case {
    const char* what;
    const char* fileHere;  // a copy of ENDS7.RUX in the current folder
    const char* tail;
    int status;  // 7: the copy here ran; 0: the module folder's SAMPLE ran
  } cases[] = {
      {"current folder first", "SAMPLE.RUX", "sample", 7},
      {"any case", "sample.rux", "sample", 7},
      {"then the module folder", nullptr, "sample", 0},
      {"explicit extension", "SAMPLE.BIN", "sample.bin", 7},
      {"subfolder of the current one", "SUB/SAMPLE.RUX", "sub\\sample", 7},
      {"a folder part is not looked for in the module folder", nullptr, "sub\\sample",
       launcher::kErrorStatus},
      {"nor is a name with a drive", nullptr, "c:sample", launcher::kErrorStatus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    if (c.fileHere) {
      // "SAMPLE.RUX" has no folder part, and an empty path cannot be created, so "." takes its
      // place; "SUB/SAMPLE.RUX" gets its SUB.
      fs::create_directories(fs::path(c.fileHere).parent_path().empty()
                                 ? fs::path(".")
                                 : fs::path(c.fileHere).parent_path());
      dir.write(c.fileHere, ends7);
    }
    Launch l;
    l.device.type(pc::keys::kReturn);
    l.run(c.tail, {kFixtures + "/none", kBin});
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.ended, c.status != launcher::kErrorStatus);
  }
}

TEST(ModuleRun, ToolkitEntryEndsTheProgram) {
  struct Case {
    const char* module;
    int status;
    bool fullScreen;
  } cases[] = {{"ENDS7", 7, true}, {"BROKEN", launcher::kModuleFailedStatus, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    Launch l;
    l.run(c.module, {kFixtures});
    EXPECT_TRUE(l.ended);
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.screens.asked, std::vector<bool>{c.fullScreen});
  }
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  Launch l;
  // Run once more for the screen alone: what the module drew is still there after it has ended the
  // program.
  l.run("ends7", {kFixtures});
  EXPECT_EQ(rowUtf8(l.pc.screen(), 5), "         uscita");
}

// An exception is no part of the module interface: one that leaves the
// entry ends the run as a module that broke down, what it drew kept.
TEST(ModuleRun, ExceptionOutOfTheEntryEndsAsBrokenDown) {
  for (const char* module : {"THROWS", "THROWSINT"}) {
    SCOPED_TRACE(module);
    testing_support::TempDir dir;
    testing_support::InDir in(dir.path());
    Launch l;
    // run() catches a ProgramExit, so this holds only if the module's own exception does not get
    // out of the launcher as it was thrown.
    EXPECT_NO_THROW(l.run(module, {kFixtures}));
    EXPECT_TRUE(l.ended);
    EXPECT_EQ(l.status, launcher::kModuleFailedStatus);
    EXPECT_EQ(rowUtf8(l.pc.screen(), 1), "prima del guasto");
  }
}

TEST(ModuleRun, ModuleWritesFilesThroughTheLauncher) {
  testing_support::TempDir dir;
  testing_support::InDir in(dir.path());
  Launch l;
  l.run("note", {kFixtures});
  EXPECT_TRUE(l.ended);
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(dir.read("NOTE.TXT"), "scritto dal modulo");
  EXPECT_EQ(rowUtf8(l.pc.screen(), 1), "nota scritta");
}

// Every module built: its only way out is the service table. It links no
// device, needs no display library and exports nothing but its descriptor.
TEST(ModuleBuild, ModulesReachNoDevice) {
  std::vector<std::string> modules;
  for (const auto& e : fs::directory_iterator(kBin))
    if (e.path().extension() == ".RUX") modules.push_back(e.path().string());
  // Without any module the loop below would pass having tested nothing.
  ASSERT_FALSE(modules.empty());
  // An empty list from a command that could not be started is caught by the count of one
  // descriptor below; a command that ran and failed is caught at pclose.
  auto lines = [](const std::string& cmd) {
    std::vector<std::string> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) out.emplace_back(buf);
    EXPECT_EQ(::pclose(p), 0) << cmd;
    return out;
  };
  for (const auto& m : modules) {
    SCOPED_TRACE(m);
    auto undefined = lines("nm -D --undefined-only '" + m + "'");
    for (const auto& u : undefined) {
      // The linker names of functions in namespace pc begin with _ZN2pc, so a module that called
      // the platform code directly would show it here.
      for (const char* banned : {"_ZN2pc", "SDL_", "tcsetattr", "tcgetattr", "cfmakeraw", "ioctl"})
        EXPECT_EQ(u.find(banned), std::string::npos) << u;
    }
    auto exported = lines("nm -D --defined-only '" + m + "'");
    int descriptors = 0;
    for (const auto& d : exported) {
      // The blank before the name keeps out longer names that merely end in rux_module.
      if (d.find(" rux_module") != std::string::npos) {
        ++descriptors;
        continue;
      }
      // The linker's own marks, and the sanitizers' in an instrumented build.
      bool linkerMark = false;
      for (const char* mark : {" _init", " _fini", " _edata", " _end", " __bss_start",
                               " __odr_asan.", " __asan", " __ubsan"})
        linkerMark = linkerMark || d.find(mark) != std::string::npos;
      EXPECT_TRUE(linkerMark) << "exported: " << d;
    }
    EXPECT_EQ(descriptors, 1);
    for (const auto& n : lines("readelf -d '" + m + "'")) {
      // Only the NEEDED lines name libraries to load; each word is looked for anywhere in the
      // line, so "tinfo" also covers libtinfo with any version behind it.
      if (n.find("NEEDED") == std::string::npos) continue;
      for (const char* banned : {"SDL", "ncurses", "tinfo", "png"})
        EXPECT_EQ(n.find(banned), std::string::npos) << n;
    }
  }
}

}  // namespace
