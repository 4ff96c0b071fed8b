#include "cards/readahead.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <string_view>

#include "platform/thread.h"

namespace cards {
namespace {

// Buffers in the ring: how far the reads may run ahead of the scan.
constexpr uint64_t kSlots = 4;
constexpr uint64_t kNoEnd = UINT64_MAX;
constexpr uintptr_t kPage = 4096;

// Block b lives in slot b % kSlots, read by whoever claims it first, the
// reader or the scanner: the scanner, finding its next block not there yet,
// claims and reads one itself rather than wait, so when the copy is the
// slower part both threads share it, and a reader that gets no processor
// only costs a look. A block read short (the end of the file as that read
// found it) or failed is the last one claimed, and the scan stops at it:
// what it feeds is always the file's bytes in one run from the start,
// whatever the file does meanwhile.
class ReadAhead {
 public:
  ReadAhead(pc::File& file, size_t block) : file_(file), block_(block), buffers_(kSlots, block) {
    for (uint64_t i = 0; i < kSlots; ++i) slots_[i].bytes = buffers_[i];
  }
  ~ReadAhead() {
    if (!started_) return;
    quit_ = true;
    announce();
    pthread_join(reader_, nullptr);
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The reader, with every signal held back and on another processor than
  // the caller's (platform/thread.h); with no other processor to use there
  // is nothing to overlap: false, as when no thread can be made.
  bool start() {
    started_ = pc::startThread(reader_, &ReadAhead::run, this, true);
    return started_;
  }

  // Feeds the blocks in order up to the end, a Ctrl-Z or the stop; false
  // at a failed read, once the blocks before it are fed.
  bool scan(CardScanner& scanner, const bool* stop) {
    while (!scanner.ended() && !(stop && *stop)) {
      const uint64_t want = want_.load(std::memory_order_relaxed);
      Slot& s = slots_[want % kSlots];
      auto ready = [&] { return s.filled.load(std::memory_order_acquire) == want + 1; };
      while (!ready()) {
        uint64_t b = 0;
        if (claim(b))
          read(b);
        else
          await(ready);
      }
      if (s.failure) std::rethrow_exception(s.failure);
      if (s.got < 0) return false;
      scanner.feed(std::string_view(s.bytes, static_cast<size_t>(s.got)));
      if (static_cast<uint64_t>(s.got) < block_) break;
      want_.store(want + 1, std::memory_order_release);
      announce();
    }
    return true;
  }

 private:
  struct Slot {
    char* bytes = nullptr;
    int64_t got = 0;
    std::exception_ptr failure;       // what readAt threw, thrown where the scan reaches it
    std::atomic<uint64_t> filled{0};  // the block held, plus 1; 0 for none
  };

  static void* run(void* self) {
    static_cast<ReadAhead*>(self)->readBlocks();
    return nullptr;
  }

  bool claim(uint64_t& b) {
    b = next_.load();
    while (!quit_ && b < end_.load() && b < want_.load(std::memory_order_acquire) + kSlots)
      if (next_.compare_exchange_weak(b, b + 1)) return true;
    return false;
  }

  void read(uint64_t b) {
    Slot& s = slots_[b % kSlots];
    int64_t got = -1;
    std::exception_ptr failure;
    try {
      got = file_.readAt(b * block_, s.bytes, block_);
    } catch (...) {
      failure = std::current_exception();
    }
    s.got = got;
    s.failure = failure;
    if (failure || got < 0 || static_cast<uint64_t>(got) < block_) {
      uint64_t end = end_.load();
      while (b + 1 < end && !end_.compare_exchange_weak(end, b + 1)) {
      }
    }
    s.filled.store(b + 1, std::memory_order_release);
    announce();
  }

  void readBlocks() {
    for (;;) {
      uint64_t b = 0;
      if (claim(b)) {
        read(b);
        continue;
      }
      if (quit_ || next_.load() >= end_.load()) return;
      await([&] {
        const uint64_t n = next_.load();
        return quit_ || n >= end_.load() || n < want_.load(std::memory_order_acquire) + kSlots;
      });
    }
  }

  // Until `ready` holds; every change that can make it hold is announced.
  template <typename Ready>
  void await(Ready ready) {
    for (;;) {
      const uint32_t seen = events_.load();
      if (ready()) return;
      events_.wait(seen);
    }
  }
  void announce() {
    events_.fetch_add(1);
    events_.notify_all();
  }

  pc::File& file_;
  const size_t block_;
  ReadBuffers buffers_;
  Slot slots_[kSlots];
  std::atomic<uint64_t> want_{0};      // the block the scan feeds next
  std::atomic<uint64_t> next_{0};      // the first block nobody has claimed
  std::atomic<uint64_t> end_{kNoEnd};  // no block from here on is claimed
  std::atomic<bool> quit_{false};
  std::atomic<uint32_t> events_{0};  // counts the changes that end a wait
  pthread_t reader_{};
  bool started_ = false;
};

}  // namespace

ReadBuffers::ReadBuffers(size_t count, size_t size)
    : stride_((size + kPage - 1) / kPage * kPage + kPage),
      bytes_(std::make_unique_for_overwrite<char[]>(count * stride_ + kPage)) {
  const auto at = reinterpret_cast<uintptr_t>(bytes_.get());
  first_ = bytes_.get() + ((at + kPage - 1) / kPage * kPage - at) + kPage / 2;
}

std::optional<bool> scanReadingAhead(pc::File& file, CardScanner& scanner, const bool* stop,
                                     size_t block) {
  ReadAhead ahead(file, std::max<size_t>(block, 1));
  if (!ahead.start()) return std::nullopt;
  if (!ahead.scan(scanner, stop)) return false;
  if (!(stop && *stop)) scanner.finish();
  return true;
}

}  // namespace cards
