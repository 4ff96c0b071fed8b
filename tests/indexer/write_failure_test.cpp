// A run that cannot write its index leaves the old one byte for byte and
// says so, with a non-zero result.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/indexer/indexer_run.h"
#include "tests/support/tempdir.h"

namespace {

using indexer_test::runIndexerIn;
using testing_support::TempDir;

const std::string kOldIndex("\x00\x00\x20\x83\x10\x00 an old index", 19);

// Card 2000 makes an index of 12000 bytes, well over the limit set below.
const std::string kText = "@ 1\r\nA\r\n@ 2000\r\nB\r\n@\r\n";

TEST(IndexerWriteFailure, FileSizeLimitKeepsTheOldIndex) {
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  dir.write("CARTE.IND", kOldIndex);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto o = runIndexerIn(dir.path(), "CARTE");
    std::string said;
    for (const std::string& m : o.messages()) said += m + "\n";
    [[maybe_unused]] auto n = ::write(channel[1], said.data(), said.size());
    ::_exit(o.scriptEnded ? 99 : o.status);
  }
  ::close(channel[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(said, "Errore di scrittura del file indice CARTE.IND\n");
  EXPECT_EQ(dir.read("CARTE.IND"), kOldIndex);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/CARTE.IND.tmp"));
}

TEST(IndexerWriteFailure, ReadOnlyFolderKeepsTheOldIndex) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  dir.write("CARTE.IND", kOldIndex);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  auto o = runIndexerIn(dir.path(), "CARTE");
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(),
            std::vector<std::string>{"Non riesco ad aprire il file indice CARTE.IND"});
  EXPECT_EQ(dir.read("CARTE.IND"), kOldIndex);
}

}  // namespace
