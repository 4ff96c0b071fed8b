// The index takes its name's place whole, whatever stands beside it or at
// it: nothing is written through a link, into a device or a FIFO, or over
// the card text; runs at the same time each put a whole index in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cards/cardfile.h"
#include "tests/indexer/indexer_run.h"
#include "tests/support/tempdir.h"

namespace {

using indexer_test::hex;
using indexer_test::indexOf;
using indexer_test::runIndexerIn;
using testing_support::TempDir;

const std::string kText = "@ 1\r\nUno\r\n@ 2\r\nDue\r\n@\r\n";
const std::string kIndex = indexOf({{1, 5, 5}, {2, 15, 5}});
const std::string kVictim = "shared/victim";  // someone else's file, in a folder beside

void symlinkAt(const TempDir& d, const std::string& target, const std::string& name) {
  ASSERT_EQ(::symlink(target.c_str(), (d.path() + "/" + name).c_str()), 0) << name;
}

struct Planted {
  const char* name;
  const char* at;  // where it stands
  std::function<void(const TempDir&, const std::string& at)> make;
};

void PrintTo(const Planted& c, std::ostream* os) {
  *os << c.name;
}

class IndexerBesidePlanted : public testing::TestWithParam<Planted> {};

// Names the old run wrote through; the FIFO gets a reader, so that a run
// opening it does not wait but leaves its mark.
TEST_P(IndexerBesidePlanted, WritesANewIndexAndLeavesItAlone) {
  const Planted& c = GetParam();
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  ::chmod(dir.write(kVictim, "segreto").c_str(), 0600);
  c.make(dir, c.at);
  const std::string before = dir.entry(c.at);
  int reader = ::open((dir.path() + "/" + c.at).c_str(), O_RDONLY | O_NONBLOCK);

  auto o = runIndexerIn(dir.path(), "CARTE");
  if (reader >= 0) ::close(reader);

  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.messages(), std::vector<std::string>{});
  EXPECT_EQ(dir.entry("CARTE.IND"), "file:" + kIndex);
  EXPECT_EQ(dir.entry(kVictim), "file:segreto");
  if (std::string(c.at) != "CARTE.IND") {
    EXPECT_EQ(dir.entry(c.at), before);
    std::vector<std::string> names = {"CARTE.IND", "CARTE.TXT", c.at, "shared"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.names(), names);
  } else {
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"CARTE.IND", "CARTE.TXT", "shared"}));
  }
}

auto linkTo(const std::string& target) {
  return [target](const TempDir& d, const std::string& at) { symlinkAt(d, target, at); };
}
void fifo(const TempDir& d, const std::string& at) {
  ASSERT_EQ(::mkfifo((d.path() + "/" + at).c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexerBesidePlanted,
    testing::Values(Planted{"link_to_a_file", "CARTE.IND.tmp", linkTo(kVictim)},
                    Planted{"link_in_other_case", "carte.ind.TMP", linkTo(kVictim)},
                    Planted{"link_to_dev_zero", "CARTE.IND.tmp", linkTo("/dev/zero")},
                    Planted{"fifo", "CARTE.IND.tmp", fifo},
                    Planted{"read_only_file", "CARTE.IND.tmp",
                            [](const TempDir& d, const std::string& at) {
                              ::chmod(d.write(at, "mio").c_str(), 0444);
                            }},
                    // At the index itself: the link goes, its target stays.
                    Planted{"index_is_a_link", "CARTE.IND", linkTo(kVictim)},
                    Planted{"index_is_a_fifo", "CARTE.IND", fifo}),
    [](const testing::TestParamInfo<Planted>& i) { return std::string(i.param.name); });

TEST(IndexerInPlace, NewIndexHasTheOldOnesPermissions) {
  const struct {
    int old;  // -1: no index before
    int now;
  } cases[] = {{0640, 0640}, {0600, 0600}, {0444, 0444}, {-1, 0644 & ~027}};
  const mode_t umaskBefore = ::umask(027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    TempDir dir;
    dir.write("CARTE.TXT", kText);
    if (c.old >= 0) ::chmod(dir.write("CARTE.IND", "vecchio").c_str(), static_cast<mode_t>(c.old));
    EXPECT_EQ(runIndexerIn(dir.path(), "CARTE").status, 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + "/CARTE.IND").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.now));
    EXPECT_EQ(dir.entry("CARTE.IND"), "file:" + kIndex);
  }
  ::umask(umaskBefore);
}

// A run on an unchanged text keeps the index there: the same file, marked
// as just written so that make sees it current.
TEST(IndexerInPlace, AnUnchangedIndexStaysTheSameFile) {
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  ASSERT_EQ(runIndexerIn(dir.path(), "CARTE").status, 0);
  const std::string index = dir.path() + "/CARTE.IND";
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, index.c_str(), old, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(index.c_str(), &before), 0);

  const time_t running = ::time(nullptr);
  auto o = runIndexerIn(dir.path(), "CARTE");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.messages(), std::vector<std::string>{});
  struct stat after {};
  ASSERT_EQ(::stat(index.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_GE(after.st_mtim.tv_sec, running - 1);
  EXPECT_EQ(dir.entry("CARTE.IND"), "file:" + kIndex);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CARTE.IND", "CARTE.TXT"}));
}

// A text the run would replace is refused before it is read; a text that
// only looks like a name the run uses is indexed and stays as it was.
TEST(IndexerInPlace, TextThatTheIndexWouldReplace) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* tail;
    const char* text;     // the text file, as it must stay
    const char* index;    // where the index goes; null when refused
    const char* refused;  // the name the refusal gives
  } cases[] = {
      {"named_as_the_old_temporary", [](const TempDir& d) { d.write("X.IND.tmp", kText); },
       "X.IND.tmp", "X.IND.tmp", "X.IND", nullptr},
      {"old_temporary_in_other_case", [](const TempDir& d) { d.write("x.ind.tmp", kText); },
       "X.IND.TMP", "x.ind.tmp", "X.IND", nullptr},
      {"named_as_its_index", [](const TempDir& d) { d.write("carte.ind", kText); }, "CARTE.IND",
       "carte.ind", nullptr, "CARTE.IND"},
      {"index_is_a_hard_link_to_it",
       [](const TempDir& d) {
         ::link(d.write("CARTE.TXT", kText).c_str(), (d.path() + "/CARTE.IND").c_str());
       },
       "CARTE", "CARTE.TXT", nullptr, "CARTE.TXT"},
      {"index_is_a_link_to_it",
       [](const TempDir& d) {
         d.write("CARTE.TXT", kText);
         symlinkAt(d, "CARTE.TXT", "CARTE.IND");
       },
       "CARTE", "CARTE.TXT", nullptr, "CARTE.TXT"},
      {"text_is_a_link_to_the_index",
       [](const TempDir& d) {
         d.write("LINK.IND", kText);
         symlinkAt(d, "LINK.IND", "LINK.TXT");
       },
       "LINK", "LINK.IND", nullptr, "LINK.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    auto o = runIndexerIn(dir.path(), c.tail);
    EXPECT_EQ(dir.entry(c.text), "file:" + kText);
    if (c.index) {
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.messages(), std::vector<std::string>{});
      EXPECT_EQ(dir.entry(c.index), "file:" + kIndex);
    } else {
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.messages(),
                std::vector<std::string>{"Il file " + std::string(c.refused) +
                                         " sarebbe sostituito dall'indice: non lo indicizzo"});
    }
  }
}

// Card n starts where "@ n" ends and holds one line; 2000 of them make an
// index of 12000 bytes, long enough for the runs below to overlap.
std::string manyCards(std::string& index) {
  std::string text;
  index.assign(2000 * 6, '\0');
  for (int n = 1; n <= 2000; ++n) {
    text += "@ " + std::to_string(n) + "\r\n";
    const std::string line = "Scheda numero " + std::to_string(n) + "\r\n";
    cards::IndexRecord r;
    r.start = *cards::encodeMbfSingle(static_cast<double>(text.size()));
    r.length = static_cast<int16_t>(line.size());
    r.toBytes(reinterpret_cast<uint8_t*>(&index[static_cast<size_t>(n - 1) * 6]));
    text += line;
  }
  return text + "@\r\n";
}

TEST(IndexerInPlace, SixteenRunsAtOnceEachPutAWholeIndexInPlace) {
  TempDir dir;
  std::string index;
  dir.write("CARTE.TXT", manyCards(index));
  dir.write("CARTE.IND", "vecchio");
  const std::string program = std::string(NAVO_BIN_DIR) + "/indexer";
  ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
  std::vector<pid_t> runs;
  for (int i = 0; i < 16; ++i) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
      ::execl(program.c_str(), "indexer", "CARTE", static_cast<char*>(nullptr));
      ::_exit(121);
    }
    runs.push_back(child);
  }
  std::vector<int> statuses;
  for (pid_t child : runs) {
    int status = 0;
    ::waitpid(child, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  EXPECT_EQ(statuses, std::vector<int>(16, 0));
  EXPECT_EQ(hex(dir.read("CARTE.IND")), hex(index));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CARTE.IND", "CARTE.TXT"}));
}

}  // namespace
