// File faults met by the indexer and the viewers: each row names the fault,
// the message the user must see and the program's result. The indexer must
// leave an index that was there before byte for byte as it was whenever it
// reports a failure; the viewers must keep the card on screen when a later
// card cannot be read.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keycards/keycards.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/indexer/indexer_run.h"
#include "tests/support/tempdir.h"
#include "viewer/navo.h"

namespace {

using testing_support::InDir;
using testing_support::TempDir;

// ---------------------------------------------------------------------------
// Faults injected between a program and the host files.

struct Fault {
  enum Kind { kNone, kOpen, kReadFrom, kWrite, kClose };
  Kind kind = kNone;
  std::string file;  // the name as the program gives it
  uint64_t at = 0;   // kReadFrom: reads at or past this offset fail
};

class FaultyFiles : public pc::HostFiles {
 public:
  explicit FaultyFiles(Fault f) : f_(std::move(f)) {}
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    if (name != f_.file) return pc::HostFiles::open(name, mode);
    if (f_.kind == Fault::kOpen) return nullptr;
    auto file = pc::HostFiles::open(name, mode);
    if (!file) return file;
    return std::make_unique<Faulty>(std::move(file), f_);
  }

 private:
  // A failed write or close never puts a replacement in place: the real
  // file is dropped, and with it the new file.
  struct Faulty : pc::File {
    Faulty(std::unique_ptr<pc::File> f, const Fault& fault) : f_(std::move(f)), fault_(fault) {}
    int64_t size() override { return f_ ? f_->size() : -1; }
    int64_t readAt(uint64_t offset, void* buf, size_t n) override {
      if (!f_ || (fault_.kind == Fault::kReadFrom && offset + n > fault_.at)) return -1;
      return f_->readAt(offset, buf, n);
    }
    bool write(const void* buf, size_t n) override {
      if (fault_.kind == Fault::kWrite) f_.reset();
      return f_ && f_->write(buf, n);
    }
    bool close() override {
      if (fault_.kind == Fault::kClose) f_.reset();
      return f_ && f_->close();
    }
    std::optional<pc::FileId> id() override { return f_ ? f_->id() : std::nullopt; }
    std::unique_ptr<pc::File> f_;
    Fault fault_;
  };
  Fault f_;
};

// Card 1 (5 to 16) in the first 80-byte record, card 2 (231 to 241) in the
// third and fourth, lines of no card between them.
const std::string kFiller = std::string(100, 'x') + "\r\n";
const std::string kText =
    "@ 1\r\nUno\r\n:F1=2\r\n@ 0\r\n" + kFiller + kFiller + "@ 2\r\nDue\r\nfine\r\n@\r\n";
const std::string kOldIndex("\x00\x00\x20\x83\x10\x00 an old index", 19);

bool isRoot() {
  return ::geteuid() == 0;
}
constexpr const char* kRootNote = "root reads and writes whatever the modes say";

// ---------------------------------------------------------------------------
// The indexer.

struct IndexerCase {
  const char* name;
  std::function<void(const TempDir&)> setup;  // beside the old index
  Fault fault;
  std::vector<std::string> messages;
  int status;
  bool userOnly = false;
};

void PrintTo(const IndexerCase& c, std::ostream* os) {
  *os << c.name;
}

class IndexerFault : public testing::TestWithParam<IndexerCase> {};

TEST_P(IndexerFault, ReportsAndKeepsTheOldIndex) {
  const IndexerCase& c = GetParam();
  if (c.userOnly && isRoot()) GTEST_SKIP() << kRootNote;
  TempDir dir;
  dir.write("CARTE.IND", kOldIndex);
  c.setup(dir);
  const std::vector<std::string> names = dir.names();
  auto o =
      indexer_test::runIndexerIn(dir.path(), "CARTE", {}, std::make_unique<FaultyFiles>(c.fault));
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(o.scriptEnded);
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(o.messages(), c.messages);
  EXPECT_GE(o.beeps, static_cast<int>(c.messages.size()));
  EXPECT_EQ(indexer_test::hex(dir.read("CARTE.IND")), indexer_test::hex(kOldIndex));
  EXPECT_EQ(dir.names(), names) << "a failed run leaves its half-written index behind";
}

const std::string kCannotOpen = "Non riesco ad aprire il file CARTE.TXT";
const std::string kCannotRead = "Errore di lettura del file CARTE.TXT";
const std::string kCannotOpenIndex = "Non riesco ad aprire il file indice CARTE.IND";
const std::string kCannotWrite = "Errore di scrittura del file indice CARTE.IND";

auto text(const std::string& bytes) {
  return [bytes](const TempDir& d) { d.write("CARTE.TXT", bytes); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexerFault,
    testing::Values(
        IndexerCase{"missing_text", [](const TempDir&) {}, {}, {kCannotOpen}, 1},
        IndexerCase{
            "text_is_a_folder",
            [](const TempDir& d) { std::filesystem::create_directory(d.path() + "/CARTE.TXT"); },
            {},
            {kCannotOpen},
            1},
        // Opened as a file, a FIFO would wait for a writer that never comes.
        IndexerCase{"text_is_a_fifo",
                    [](const TempDir& d) { ::mkfifo((d.path() + "/CARTE.TXT").c_str(), 0600); },
                    {},
                    {kCannotOpen},
                    1},
        IndexerCase{
            "text_will_not_open", text(kText), {Fault::kOpen, "CARTE.TXT"}, {kCannotOpen}, 1},
        IndexerCase{"text_without_read_right",
                    [](const TempDir& d) { ::chmod(d.write("CARTE.TXT", kText).c_str(), 0200); },
                    {},
                    {kCannotOpen},
                    1,
                    true},
        IndexerCase{"read_fails_at_once",
                    text(kText),
                    {Fault::kReadFrom, "CARTE.TXT", 0},
                    {kCannotRead},
                    1},
        IndexerCase{"read_fails_past_the_first_block",
                    text(kText + std::string(300000, 'x') + "\r\n@\r\n"),
                    {Fault::kReadFrom, "CARTE.TXT", 200000},
                    {kCannotRead},
                    1},
        IndexerCase{
            "index_will_not_open", text(kText), {Fault::kOpen, "CARTE.IND"}, {kCannotOpenIndex}, 1},
        IndexerCase{"read_only_folder",
                    [](const TempDir& d) {
                      d.write("CARTE.TXT", kText);
                      ::chmod(d.path().c_str(), 0555);
                    },
                    {},
                    {kCannotOpenIndex},
                    1,
                    true},
        IndexerCase{"write_fails", text(kText), {Fault::kWrite, "CARTE.IND"}, {kCannotWrite}, 1},
        IndexerCase{"close_fails", text(kText), {Fault::kClose, "CARTE.IND"}, {kCannotWrite}, 1}),
    [](const testing::TestParamInfo<IndexerCase>& i) { return std::string(i.param.name); });

// A text cut short (no closing line, the last line without its line end) is
// still indexed: the cards up to the cut are right, and the cut is named.
TEST(IndexerFault, TruncatedTextIsIndexedUpToTheCut) {
  TempDir dir;
  dir.write("CARTE.IND", kOldIndex);
  const std::string cut = kText.substr(0, kText.find("fine") + 2);  // "...Due\r\nfi"
  dir.write("CARTE.TXT", cut);
  auto o = indexer_test::runIndexerIn(dir.path(), "CARTE");
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(o.messages().size(), 1u);
  EXPECT_NE(o.messages()[0].find("non chiusa da CR LF"), std::string::npos) << o.messages()[0];
  // Card 2 runs to the end of the text, its unfinished line included.
  EXPECT_EQ(indexer_test::hex(dir.read("CARTE.IND")),
            indexer_test::hex(indexer_test::indexOf({{1, 5, 12}, {2, 231, 7}})));
}

// The rename that puts the index in place fails for real: a folder of the
// index's name stays as it was, and nothing is left beside it.
TEST(IndexerFault, RenameOverAFolderFails) {
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  dir.write("CARTE.IND/inside", "mine");
  auto o = indexer_test::runIndexerIn(dir.path(), "CARTE");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(), std::vector<std::string>{kCannotWrite});
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CARTE.IND", "CARTE.TXT"}));
  EXPECT_EQ(dir.names("CARTE.IND"), std::vector<std::string>{"inside"});
  EXPECT_EQ(dir.read("CARTE.IND/inside"), "mine");
}

// Runs `body` in a child process and gives back what it wrote to the pipe
// and its exit code (-signal when it was killed).
std::pair<std::string, int> inChild(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return {"no pipe", -1};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string said = body();
    [[maybe_unused]] auto n = ::write(channel[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {said, WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status)};
}

std::string outcomeText(const indexer_test::Outcome& o) {
  std::string s = "status " + std::to_string(o.status) + "\n";
  for (const std::string& m : o.messages()) s += m + "\n";
  return s;
}

// Card 2000 makes an index of 12000 bytes.
const std::string kBigIndexText = "@ 1\r\nA\r\n@ 2000\r\nB\r\n@\r\n";

TEST(IndexerFault, FileSizeLimit) {
  TempDir dir;
  dir.write("CARTE.TXT", kBigIndexText);
  dir.write("CARTE.IND", kOldIndex);
  auto [said, code] = inChild([&] {
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    return outcomeText(indexer_test::runIndexerIn(dir.path(), "CARTE"));
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(said, "status 1\n" + kCannotWrite + "\n");
  EXPECT_EQ(indexer_test::hex(dir.read("CARTE.IND")), indexer_test::hex(kOldIndex));
}

TEST(IndexerFault, FullDisk) {
  TempDir dir;
  const std::string mountPoint = dir.path() + "/small";
  std::filesystem::create_directory(mountPoint);
  auto [said, code] = inChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return "skip: no mount namespace";
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    // Three pages: one for the text, one for the old index, one free: too
    // few for the 12000 bytes of the new index.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=12k") != 0)
      return "skip: tmpfs cannot be mounted";
    std::FILE* t = std::fopen((mountPoint + "/CARTE.TXT").c_str(), "wb");
    std::fwrite(kBigIndexText.data(), 1, kBigIndexText.size(), t);
    std::fclose(t);
    std::FILE* i = std::fopen((mountPoint + "/CARTE.IND").c_str(), "wb");
    std::fwrite(kOldIndex.data(), 1, kOldIndex.size(), i);
    std::fclose(i);
    std::string result = outcomeText(indexer_test::runIndexerIn(mountPoint, "CARTE"));
    std::FILE* back = std::fopen((mountPoint + "/CARTE.IND").c_str(), "rb");
    char buf[64];
    size_t n = std::fread(buf, 1, sizeof buf, back);
    std::fclose(back);
    result += indexer_test::hex(std::string_view(buf, n)) + "\n";
    for (const auto& e : std::filesystem::directory_iterator(mountPoint)) {
      const std::string name = e.path().filename().string();
      if (name != "CARTE.TXT" && name != "CARTE.IND") result += name + " left\n";
    }
    return result;
  });
  if (said.starts_with("skip")) GTEST_SKIP() << said;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(said, "status 1\n" + kCannotWrite + "\n" + indexer_test::hex(kOldIndex) + "\n");
}

// ---------------------------------------------------------------------------
// The viewers.

// Keeps the status line at every beep: that is when an error is on screen.
class WatchingDevice : public pc::ScriptedDevice {
 public:
  std::vector<std::string> errors;
  std::function<void()> onF1;  // runs as F1 arrives, before the program sees it
  void beep() override {
    const pc::TextScreen& s = lastFrame();
    std::string row;
    for (int c = 3; c <= 78; ++c) row += static_cast<char>(s.at(24, c).ch);
    if (row.starts_with(" - ")) {
      size_t end = row.find(" -  (premi Return)");
      errors.push_back(row.substr(3, end == std::string::npos ? std::string::npos : end - 3));
    }
    pc::ScriptedDevice::beep();
  }
  pc::Key nextKey(int timeout_ms) override {
    pc::Key k = pc::ScriptedDevice::nextKey(timeout_ms);
    if (k == pc::keys::f(1) && onF1) std::exchange(onF1, nullptr)();
    return k;
  }
};

enum class Program { kNavo, kKeycards };

struct ViewerCase {
  const char* name;
  Program program;
  std::function<void(const TempDir&)> setup;
  Fault fault;
  std::vector<pc::Key> keys;  // one at a time
  std::vector<std::string> errors;
  int status;
  int cardAtEnd;                     // the card on screen when the program ended, -1 not asked
  const char* titleAtEnd = nullptr;  // its title row as shown, blanks trimmed; null not asked
  bool userOnly = false;
  std::function<void(const TempDir&)> duringRun = nullptr;  // as F1 arrives
};

void PrintTo(const ViewerCase& c, std::ostream* os) {
  *os << c.name;
}

class ViewerFault : public testing::TestWithParam<ViewerCase> {};

// Wraps the run so the card on screen at the end can be asked for.
int runWith(const ViewerCase& c, pc::Pc& m, int& shownAtEnd, std::string& title) {
  viewer::ViewerConfig config =
      c.program == Program::kNavo ? viewer::navoConfig() : keycards::keycardsConfig();
  viewer::Viewer v(m, std::move(config));
  int status = 1;
  if (v.start(c.program == Program::kNavo ? "CARTE" : "")) {
    while (v.navigationPass()) {
    }
    status = 0;
  }
  shownAtEnd = v.shownCard();
  if (v.shownCard() > 0) {
    const pc::TextScreen& s = m.screen();
    for (int col = v.cardRect().left + 1; col < v.cardRect().right; ++col)
      title += static_cast<char>(s.at(v.cardRect().top + 1, col).ch);
    title.erase(0, title.find_first_not_of(' '));
    title.erase(title.find_last_not_of(' ') + 1);
  }
  v.finish();
  return status;
}

// One run of the case on a fresh folder: through the engine step by step
// (so the card on screen can be asked for at the end), or through the
// program's own entry point.
struct ViewerRun {
  std::vector<std::string> errors;
  int status = -1, shown = -1;
  std::string title;
  bool scriptDone = false;
};

ViewerRun runCase(const ViewerCase& c, bool entryPoint) {
  ViewerRun r;
  TempDir dir;
  c.setup(dir);
  WatchingDevice device;
  for (pc::Key k : c.keys) device.type(k);
  if (c.duringRun) device.onF1 = [&] { c.duringRun(dir); };
  {
    InDir in(dir.path());
    pc::Pc machine(device, std::make_unique<FaultyFiles>(c.fault));
    try {
      if (entryPoint)
        r.status = c.program == Program::kNavo ? viewer::runNavo(machine, "CARTE")
                                               : keycards::runKeycards(machine, "");
      else
        r.status = runWith(c, machine, r.shown, r.title);
    } catch (const pc::ScriptEnded&) {
      ADD_FAILURE() << "the program waited for a key the script does not give";
    }
  }
  r.errors = device.errors;
  r.scriptDone = device.scriptDone();
  return r;
}

TEST_P(ViewerFault, ShowsTheMessage) {
  const ViewerCase& c = GetParam();
  if (c.userOnly && isRoot()) GTEST_SKIP() << kRootNote;
  ViewerRun r = runCase(c, false);
  EXPECT_EQ(r.errors, c.errors);
  EXPECT_EQ(r.status, c.status);
  if (c.cardAtEnd >= 0) {
    EXPECT_EQ(r.shown, c.cardAtEnd);
  }
  if (c.titleAtEnd) {
    EXPECT_EQ(r.title, c.titleAtEnd);
  }
  EXPECT_TRUE(r.scriptDone) << "keys left over: the program ended early";

  // The program's entry point: the same messages and the same result.
  ViewerRun program = runCase(c, true);
  EXPECT_EQ(program.errors, c.errors);
  EXPECT_EQ(program.status, c.status);
  EXPECT_TRUE(program.scriptDone);
}

auto pair(const std::string& textBytes, const std::string& indexBytes) {
  return [=](const TempDir& d) {
    d.write("CARTE.TXT", textBytes);
    d.write("CARTE.IND", indexBytes);
  };
}

// The index of kText, as the indexer writes it.
const std::string kIndex = indexer_test::indexOf({{1, 5, 12}, {2, 231, 11}});

const pc::Key kF1 = pc::keys::f(1), kRet = pc::keys::kReturn, kQuit = pc::keys::kAltF10;
const std::string kNoText = "Non trovo il file dati CARTE.TXT";
const std::string kNoIndex = "Non trovo il file indice CARTE.IND";

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerFault,
    testing::Values(
        ViewerCase{"missing_text",
                   Program::kNavo,
                   [](const TempDir& d) { d.write("CARTE.IND", kIndex); },
                   {},
                   {kRet},
                   {kNoText},
                   1,
                   0},
        ViewerCase{
            "both_missing", Program::kNavo, [](const TempDir&) {}, {}, {kRet}, {kNoText}, 1, 0},
        ViewerCase{"keycards_missing_text",
                   Program::kKeycards,
                   [](const TempDir&) {},
                   {},
                   {kRet},
                   {"Non trovo il file dati KEYCARDS.TXT"},
                   1,
                   0},
        ViewerCase{"text_is_a_folder",
                   Program::kNavo,
                   [](const TempDir& d) {
                     std::filesystem::create_directory(d.path() + "/CARTE.TXT");
                     d.write("CARTE.IND", kIndex);
                   },
                   {},
                   {kRet},
                   {kNoText},
                   1,
                   0},
        ViewerCase{"text_is_a_fifo",
                   Program::kNavo,
                   [](const TempDir& d) {
                     ::mkfifo((d.path() + "/CARTE.TXT").c_str(), 0600);
                     d.write("CARTE.IND", kIndex);
                   },
                   {},
                   {kRet},
                   {kNoText},
                   1,
                   0},
        ViewerCase{"index_is_a_fifo",
                   Program::kNavo,
                   [](const TempDir& d) {
                     d.write("CARTE.TXT", kText);
                     ::mkfifo((d.path() + "/CARTE.IND").c_str(), 0600);
                   },
                   {},
                   {kRet},
                   {kNoIndex},
                   1,
                   0},
        ViewerCase{"text_will_not_open",
                   Program::kNavo,
                   pair(kText, kIndex),
                   {Fault::kOpen, "CARTE.TXT"},
                   {kRet},
                   {kNoText},
                   1,
                   0},
        ViewerCase{"text_without_read_right",
                   Program::kNavo,
                   [](const TempDir& d) {
                     ::chmod(d.write("CARTE.TXT", kText).c_str(), 0200);
                     d.write("CARTE.IND", kIndex);
                   },
                   {},
                   {kRet},
                   {kNoText},
                   1,
                   0,
                   nullptr,
                   true},
        ViewerCase{"empty_text", Program::kNavo, pair("", kIndex), {}, {kRet}, {kNoText}, 1, 0},
        ViewerCase{"missing_index",
                   Program::kNavo,
                   [](const TempDir& d) { d.write("CARTE.TXT", kText); },
                   {},
                   {kRet},
                   {kNoIndex},
                   1,
                   0},
        ViewerCase{"index_is_a_folder",
                   Program::kNavo,
                   [](const TempDir& d) {
                     d.write("CARTE.TXT", kText);
                     std::filesystem::create_directory(d.path() + "/CARTE.IND");
                   },
                   {},
                   {kRet},
                   {kNoIndex},
                   1,
                   0},
        ViewerCase{"empty_index", Program::kNavo, pair(kText, ""), {}, {kRet}, {kNoIndex}, 1, 0},
        ViewerCase{"index_will_not_open",
                   Program::kNavo,
                   pair(kText, kIndex),
                   {Fault::kOpen, "CARTE.IND"},
                   {kRet},
                   {kNoIndex},
                   1,
                   0},
        // Seven bytes: record 1 whole, record 2 one byte and then zeros.
        ViewerCase{"index_of_seven_bytes",
                   Program::kNavo,
                   pair(kText, kIndex.substr(0, 7)),
                   {},
                   {kF1, kRet, kQuit},
                   {"La scheda 2 non esiste"},
                   0,
                   1,
                   "Uno"},
        ViewerCase{"index_cut_inside_record_one",
                   Program::kNavo,
                   pair(kText, kIndex.substr(0, 3)),
                   {},
                   {kRet},
                   {"La scheda 1 non esiste"},
                   1,
                   0},
        ViewerCase{"index_read_fails",
                   Program::kNavo,
                   pair(kText, kIndex),
                   {Fault::kReadFrom, "CARTE.IND", 6},
                   {kF1, kRet, kQuit},
                   {"Errore in lettura indice scheda 2"},
                   0,
                   1,
                   "Uno"},
        ViewerCase{"text_read_fails",
                   Program::kNavo,
                   pair(kText, kIndex),
                   {Fault::kReadFrom, "CARTE.TXT", 160},
                   {kF1, kRet, kQuit},
                   {"Errore in lettura dati scheda 2"},
                   0,
                   1,
                   "Uno"},
        // Bytes past the end read as zeros: card 2 comes up without its lost lines.
        ViewerCase{"truncated_text",
                   Program::kNavo,
                   pair(kText.substr(0, 236), kIndex),
                   {},
                   {kF1, kQuit},
                   {},
                   0,
                   2,
                   "Due"},
        ViewerCase{
            "text_shrinks_while_shown",
            Program::kNavo,
            pair(kText, kIndex),
            {},
            {kF1, kQuit},
            {},
            0,
            2,
            "",
            false,
            [](const TempDir& d) { std::filesystem::resize_file(d.path() + "/CARTE.TXT", 10); }},
        ViewerCase{"text_removed_while_shown",
                   Program::kNavo,
                   pair(kText, kIndex),
                   {},
                   {kF1, kQuit},
                   {},
                   0,
                   2,
                   "Due",
                   false,
                   [](const TempDir& d) { std::filesystem::remove(d.path() + "/CARTE.TXT"); }}),
    [](const testing::TestParamInfo<ViewerCase>& i) { return std::string(i.param.name); });

}  // namespace
