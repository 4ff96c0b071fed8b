// A host file read ahead of its scan, on a thread of its own, must give what
// the plain loop gives: the same cards, flaws and total whatever the
// blocks, the same result at a failed read, a stop or a file that changes,
// and the thread's life kept inside the call.
#include "cards/readahead.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/memfiles.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;

struct Seen : cards::ScanListener {
  std::string log;
  std::function<void(const cards::ScannedCard&)> onCard;
  void cardClosed(const cards::ScannedCard& c) override {
    log += "card " + std::to_string(c.number) + " " + std::to_string(c.start) + "+" +
           std::to_string(c.length) + "\n";
    if (onCard) onCard(c);
  }
  void numberOutOfRange(long n, int64_t line) override {
    log += "range " + std::to_string(n) + " line " + std::to_string(line) + "\n";
  }
  void lineFlawed(const cards::LineFlaw& f) override {
    log += "flaw line " + std::to_string(f.line) + " len " + std::to_string(f.length) + "\n";
  }
};

std::string outcome(const Seen& seen, const cards::CardScanner& s) {
  return seen.log + "total " + std::to_string(s.total()) + " reported " +
         std::to_string(s.reportedTotal());
}

// What the plain loop gives for these bytes read in blocks of `block`, a
// read from `failFrom` on failing: each block fed until the text ends or
// `stopAtCard` closes, then the scan finished unless stopped or failed.
std::string plainScan(std::string_view text, size_t block, long stopAtCard = 0,
                      size_t failFrom = std::string_view::npos) {
  Seen seen;
  bool stop = false;
  seen.onCard = [&](const cards::ScannedCard& c) { stop = stop || c.number == stopAtCard; };
  cards::CardScanner s(seen);
  for (size_t at = 0; !stop && !s.ended(); at += block) {
    if (at >= failFrom) return outcome(seen, s) + " failed";
    if (at >= text.size()) break;
    s.feed(text.substr(at, block));
  }
  if (!stop) s.finish();
  return outcome(seen, s);
}

// A host file that may fail or throw from an offset on, and that says
// whether it may be read from other threads as the test wants.
class TestFile : public pc::File {
 public:
  TestFile(const std::string& path, bool aside) : aside_(aside) {
    pc::HostFiles files;
    f_ = files.open(path, pc::OpenMode::kRead);
    if (!f_) throw std::runtime_error("cannot open " + path);
  }
  int64_t size() override { return f_->size(); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override {
    ++inFlight;
    struct Leave {
      std::atomic<int>& n;
      ~Leave() { --n; }
    } leave{inFlight};
    if (offset >= throwFrom) throw std::runtime_error("the disk went away");
    if (offset >= failFrom) return -1;
    return f_->readAt(offset, buf, n);
  }
  bool write(const void*, size_t) override { return false; }
  bool close() override { return f_->close(); }
  bool readsFromAnyThread() const override { return aside_; }

  uint64_t failFrom = UINT64_MAX;
  uint64_t throwFrom = UINT64_MAX;
  std::atomic<int> inFlight{0};

 private:
  bool aside_;
  std::unique_ptr<pc::File> f_;
};

// The ahead scan's outcome in the form plainScan gives it.
std::string aheadScan(pc::File& file, size_t block, long stopAtCard = 0) {
  Seen seen;
  bool stop = false;
  seen.onCard = [&](const cards::ScannedCard& c) { stop = stop || c.number == stopAtCard; };
  cards::CardScanner s(seen);
  std::optional<bool> ok = cards::scanReadingAhead(file, s, &stop, block);
  if (!ok) return "no thread";
  return outcome(seen, s) + (*ok ? "" : " failed");
}

std::vector<std::string> threadsOfThisProcess() {
  std::vector<std::string> out;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

// The threads before a scan. ThreadSanitizer starts a thread of its own at
// the process's first new thread: one made and ended here first.
std::vector<std::string> threadsBeforeTheScan() {
  static const bool settled = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)settled;
  return threadsOfThisProcess();
}

// The threads listed now that were not before: one that has just ended may
// still be listed for a moment, so they are told by their ids.
std::vector<std::string> threadsAddedSince(const std::vector<std::string>& before) {
  std::vector<std::string> added;
  for (const std::string& tid : threadsOfThisProcess())
    if (std::find(before.begin(), before.end(), tid) == before.end()) added.push_back(tid);
  return added;
}

// The signals a thread holds back, from its SigBlk line.
uint64_t blockedSignals(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

bool severalProcessors() {
  cpu_set_t cpus;
  return ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) >= 2;
}

// Cards of about 70 bytes, `cards` of them, closed by "@".
std::string cardText(int cards) {
  std::string t;
  for (int c = 1; c <= cards; ++c)
    t += "@ " + std::to_string(c) + "\r\nTitolo della scheda\r\n" + std::string(40, 'x') + "\r\n";
  return t + "@\r\n";
}

TEST(ReadAhead, GivesThePlainScanWhateverTheBlocks) {
  std::string mixed = "@ 1\r\n";
  for (int i = 0; i < 300; ++i) {
    mixed += std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "\r\n";
    if (i % 29 == 0) mixed += "@ " + std::to_string(i + 2) + "\r\nbare\n" + std::string(300, 'z');
  }
  struct Case {
    const char* what;
    std::string text;
    size_t block;  // where the case's point falls on a block boundary
  };
  const Case cases[] = {
      {"CR LF split across blocks", "@ 1\r\nab\r\n@ 2\r\ncd\r\n@\r\n", 8},
      {"a marker line across blocks", "@ 1\r\nA\r\n@ 12 words\r\nB\r\n@\r\n", 10},
      {"Ctrl-Z in a later block", "@ 1\r\nAlpha\r\n@ 2\r\nB\x1A@ 3\r\nC\r\n@\r\n", 6},
      {"Ctrl-Z first in a block", "@ 1\r\nA\r\n\x1A@ 2\r\n", 8},
      {"empty file", "", 16},
      {"whole blocks, then a read of nothing", "@ 1\r\nAB\r\n@ 2\r\nCD\r\n", 9},
      {"no closing marker, no last line end", "@ 1\r\nA\r\n@ 2\r\nlast", 4},
      {"flawed lines at every place", mixed, 64},
  };
  TempDir dir;
  for (const Case& c : cases) {
    TestFile file(dir.write("T.TXT", c.text), true);
    for (size_t block : {c.block, size_t{1}, size_t{3}, size_t{64}, cards::kScanBlock})
      EXPECT_EQ(aheadScan(file, block), plainScan(c.text, c.text.size() + 1))
          << c.what << ", blocks of " << block;
  }
}

TEST(ReadAhead, StopsWhereThePlainLoopStops) {
  const std::string text = cardText(400);
  TempDir dir;
  const std::string path = dir.write("T.TXT", text);
  struct Case {
    const char* what;
    size_t block;
    long stopAtCard;
    uint64_t failFrom;
  };
  const Case cases[] = {
      {"a read fails at the start", 64, 0, 0},
      {"a read fails midway", 64, 0, 64 * 100 + 5},
      {"a read fails at the last block", 4096, 0, text.size() / 4096 * 4096},
      {"the listener stops it at the first card", 64, 1, UINT64_MAX},
      {"the listener stops it midway", 100, 200, UINT64_MAX},
      {"the listener stops it at the last card", 4096, 400, UINT64_MAX},
  };
  for (const Case& c : cases) {
    TestFile file(path, true);
    file.failFrom = c.failFrom;
    EXPECT_EQ(aheadScan(file, c.block, c.stopAtCard),
              plainScan(text, c.block, c.stopAtCard, c.failFrom))
        << c.what;
    EXPECT_EQ(file.inFlight.load(), 0) << c.what;
  }
}

TEST(ReadAhead, AFileThatChangesGivesWhatWasRead) {
  const std::string text = cardText(1000);
  const std::string more = "@ 1001\r\nUna scheda aggiunta\r\n@\r\n";
  TempDir dir;
  for (bool grow : {false, true}) {
    const std::string path = dir.write("T.TXT", text);
    TestFile file(path, true);
    Seen seen;
    bool changed = false;
    seen.onCard = [&](const cards::ScannedCard&) {
      if (changed) return;
      changed = true;
      if (grow)
        std::ofstream(path, std::ios::binary | std::ios::app) << more;
      else
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(text.size() / 2)), 0);
    };
    cards::CardScanner s(seen);
    ASSERT_EQ(cards::scanReadingAhead(file, s, nullptr, 64), std::optional<bool>(true));
    // The first card closes within the first blocks, long before the reads reach the change.
    const std::string read = grow ? text + more : text.substr(0, text.size() / 2);
    EXPECT_EQ(outcome(seen, s), plainScan(read, read.size() + 1)) << (grow ? "grown" : "shrunk");
  }
}

TEST(ReadAhead, WhatReadAtOrTheListenerThrowsComesOutOfTheScan) {
  const std::string text = cardText(400);
  TempDir dir;
  const std::string path = dir.write("T.TXT", text);
  for (bool fromRead : {true, false}) {
    TestFile file(path, true);
    if (fromRead) file.throwFrom = 64 * 50;
    Seen seen;
    seen.onCard = [&](const cards::ScannedCard& c) {
      if (!fromRead && c.number == 100) throw std::runtime_error("the listener gave up");
    };
    cards::CardScanner s(seen);
    try {
      cards::scanReadingAhead(file, s, nullptr, 64);
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), fromRead ? "the disk went away" : "the listener gave up");
    }
    EXPECT_EQ(file.inFlight.load(), 0);
    if (fromRead) {
      // The blocks before the one that threw were fed, and no other.
      Seen before;
      cards::CardScanner ref(before);
      ref.feed(std::string_view(text).substr(0, 64 * 50));
      EXPECT_EQ(outcome(seen, s), outcome(before, ref));
    }
  }
}

TEST(ReadAhead, TheReaderRunsBesideTheScanWithEverySignalHeldBack) {
  if (!severalProcessors()) GTEST_SKIP() << "one processor: the scan reads in its own thread";
  const std::string text = cardText(400);
  TempDir dir;
  TestFile file(dir.write("T.TXT", text), true);
  const std::vector<std::string> before = threadsBeforeTheScan();
  sigset_t mine;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &mine), 0);

  std::vector<std::string> added;
  std::string mainMask, readerMask;
  Seen seen;
  seen.onCard = [&](const cards::ScannedCard& c) {
    if (c.number != 1) return;
    added = threadsAddedSince(before);
    for (const std::string& tid : added) {
      uint64_t blocked = blockedSignals(tid);
      // All but the two the kernel never blocks and the two glibc keeps for itself.
      for (int sig = 1; sig <= 64; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP && sig != 32 && sig != 33 &&
            !(blocked & (uint64_t{1} << (sig - 1))))
          readerMask += " " + std::to_string(sig);
    }
    sigset_t now;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
    for (int sig = 1; sig < NSIG; ++sig)
      if (sigismember(&now, sig) != sigismember(&mine, sig)) mainMask += " " + std::to_string(sig);
  };
  cards::CardScanner s(seen);
  ASSERT_EQ(cards::scanReadingAhead(file, s, nullptr, 64), std::optional<bool>(true));
  EXPECT_EQ(added.size(), 1u) << "no reader beside the scan";
  EXPECT_EQ(readerMask, "") << "signals the reader can take";
  EXPECT_EQ(mainMask, "") << "signals whose blocking changed on the scan's thread";
  EXPECT_EQ(outcome(seen, s), plainScan(text, text.size() + 1));
}

// Which files scanFile reads ahead: a host file of some size, never a file
// in memory nor a small one, and none when the scan has one processor.
TEST(ScanFile, ReadsAheadOnlyAHostFileOfSomeSizeWithAProcessorToSpare) {
  if (!severalProcessors()) GTEST_SKIP() << "one processor: nothing is read ahead";
  std::string big;
  while (static_cast<int64_t>(big.size()) < cards::kReadAheadFrom) big += cardText(1000);
  const std::string small = cardText(3);
  TempDir dir;
  const std::string bigPath = dir.write("BIG.TXT", big), smallPath = dir.write("SMALL.TXT", small);

  auto threadsDuringScan = [](pc::File& file, std::string_view text) {
    const std::vector<std::string> before = threadsBeforeTheScan();
    Seen seen;
    size_t added = 0;
    bool looked = false;
    seen.onCard = [&](const cards::ScannedCard&) {
      if (!std::exchange(looked, true)) added = threadsAddedSince(before).size();
    };
    cards::CardScanner s(seen);
    EXPECT_TRUE(cards::scanFile(file, s));
    EXPECT_EQ(outcome(seen, s), plainScan(text, text.size() + 1));
    return added;
  };
  {
    SCOPED_TRACE("a host file past the size");
    pc::HostFiles files;
    std::unique_ptr<pc::File> file = files.open(bigPath, pc::OpenMode::kRead);
    ASSERT_TRUE(file);
    EXPECT_EQ(threadsDuringScan(*file, big), 1u);
  }
  {
    SCOPED_TRACE("a file that must be read on its owner's thread");
    TestFile file(bigPath, false);
    EXPECT_EQ(threadsDuringScan(file, big), 0u);
  }
  {
    SCOPED_TRACE("a file in memory");
    pc::MemoryFile file(big);
    EXPECT_EQ(threadsDuringScan(file, big), 0u);
  }
  {
    SCOPED_TRACE("a small host file");
    TestFile file(smallPath, true);
    EXPECT_EQ(threadsDuringScan(file, small), 0u);
  }
  {
    SCOPED_TRACE("the scan's thread kept to one processor");
    cpu_set_t all, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    TestFile file(bigPath, true);
    EXPECT_EQ(threadsDuringScan(file, big), 0u);
    ::sched_setaffinity(0, sizeof all, &all);
  }
}

}  // namespace
