// A run that cannot read its text or write its index leaves the old index
// byte for byte and says so, with a non-zero result.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/indexer/indexer_run.h"
#include "tests/support/tempdir.h"

namespace {

using indexer_test::runIndexerIn;
using testing_support::TempDir;

// The length is passed because the text begins with a zero byte: built from the bare literal, the
// string would stop there and be empty. The 19 is 6 escaped bytes and 13 characters of text.
const std::string kOldIndex("\x00\x00\x20\x83\x10\x00 an old index", 19);

// Card 2000 makes an index of 12000 bytes, well over the limit set below.
const std::string kText = "@ 1\r\nA\r\n@ 2000\r\nB\r\n@\r\n";

TEST(IndexerWriteFailure, FileSizeLimitKeepsTheOldIndex) {
  TempDir dir;
  dir.write("CARTE.TXT", kText);
  dir.write("CARTE.IND", kOldIndex);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  // The run gets a process of its own because a file size limit holds for the whole process, and a
  // lowered hard limit cannot be raised again without privilege.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    // A write past the limit raises SIGXFSZ, whose default action kills the process. The run must
    // therefore survive the signal and report the failed write itself, which the WIFEXITED check
    // below tells apart from a death.
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto o = runIndexerIn(dir.path(), "CARTE");
    std::string said;
    for (const std::string& m : o.messages()) said += m + "\n";
    // The messages go back through the pipe, which the file size limit does not touch. The status
    // alone could not carry them.
    [[maybe_unused]] auto n = ::write(channel[1], said.data(), said.size());
    ::_exit(o.scriptEnded ? 99 : o.status);
  }
  ::close(channel[1]);
  std::string said;
  char buf[256];
  // This loop ends only when no write end is open, hence the parent's close above. Reading comes
  // before waitpid so that a child blocked on a full pipe cannot hang the test.
  for (ssize_t n; (n = ::read(channel[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(said, "Errore di scrittura del file indice CARTE.IND\n");
  EXPECT_EQ(dir.read("CARTE.IND"), kOldIndex);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CARTE.IND", "CARTE.TXT"}))
      << "a failed run leaves its half-written index behind";
}

// The old index stays, whether another or the one the run would write: the
// new file is made before the bytes are known, and its failure is told.
TEST(IndexerWriteFailure, ReadOnlyFolderKeepsTheOldIndex) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  for (bool unchanged : {false, true}) {
    TempDir dir;
    dir.write("CARTE.TXT", kText);
    // A first run on the same text makes the index here, so the second would write identical bytes
    // and must still fail.
    if (unchanged)
      ASSERT_EQ(runIndexerIn(dir.path(), "CARTE").status, 0);
    else
      dir.write("CARTE.IND", kOldIndex);
    const std::string index = dir.read("CARTE.IND");
    // Without write permission on the folder no entry can be created, renamed or removed in it.
    // The mode is restored before the checks, so that a failed one does not leave the folder
    // locked.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    auto o = runIndexerIn(dir.path(), "CARTE");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(o.status, 1) << unchanged;
    EXPECT_EQ(o.messages(),
              std::vector<std::string>{"Non riesco ad aprire il file indice CARTE.IND"})
        << unchanged;
    EXPECT_EQ(dir.read("CARTE.IND"), index) << unchanged;
  }
}

// Text files whose reads fail once the first `good` bytes have been read.
class FailingReads : public pc::HostFiles {
 public:
  explicit FailingReads(uint64_t good) : good_(good) {}
  // Failed opens and modes other than reading pass through unwrapped, so only reads can break.
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    auto file = pc::HostFiles::open(name, mode);
    if (!file || mode != pc::OpenMode::kRead) return file;
    return std::make_unique<Failing>(std::move(file), good_);
  }

 private:
  struct Failing : pc::File {
    Failing(std::unique_ptr<pc::File> f, uint64_t good) : f_(std::move(f)), good_(good) {}
    int64_t size() override { return f_->size(); }
    int64_t readAt(uint64_t offset, void* buf, size_t n) override {
      // Only the starting offset counts: with good_ at 1, a read at 0 is served in full, whatever
      // its length, and one starting at 1 or later returns -1.
      return offset >= good_ ? -1 : f_->readAt(offset, buf, n);
    }
    bool write(const void* buf, size_t n) override { return f_->write(buf, n); }
    bool close() override { return f_->close(); }
    std::unique_ptr<pc::File> f_;
    uint64_t good_;
  };
  uint64_t good_;
};

TEST(IndexerReadFailure, ReadErrorStopsTheScanAndKeepsTheOldIndex) {
  TempDir dir;
  std::string text = "@ 1\r\nA\r\n@ 2\r\n";
  while (text.size() < 400000) text += std::string(98, 'x') + "\r\n";
  dir.write("CARTE.TXT", text + "@\r\n");
  dir.write("CARTE.IND", kOldIndex);
  auto o = runIndexerIn(dir.path(), "CARTE", {}, std::make_unique<FailingReads>(1));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages(), std::vector<std::string>{"Errore di lettura del file CARTE.TXT"});
  EXPECT_EQ(std::count(o.rows.begin(), o.rows.end(), "Scrittura file indice 'CARTE.IND'..."), 0);
  EXPECT_EQ(dir.read("CARTE.IND"), kOldIndex);
}

}  // namespace
