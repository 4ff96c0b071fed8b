// The text of a host file read ahead of its scan: while the calling thread
// feeds block N to the scanner, a thread of its own preads the blocks after
// it, so the copy out of the page cache no longer waits for the scan nor
// the scan for the copy. The scanner and its listener stay on the calling
// thread; only the reads move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "cards/scan.h"
#include "platform/files.h"

namespace cards {

// The block the plain loop reads at a time; the smaller block of the ring
// read ahead (four of them: fewer fresh pages to fault in than four of the
// large, as fast on 16 MiB); and the text size from which scanFile reads
// ahead. Measured on 2000-card texts in the page cache, each run a fresh
// process: the thread gave nothing below 2.5 MiB (up to 0.1 ms lost at
// 2 MiB), 0.1 ms at 2.8 MiB, 0.2 at 4 and 1.7 of 7.2 at 16.
constexpr size_t kScanBlock = size_t{1} << 17;
constexpr size_t kAheadBlock = size_t{1} << 16;
constexpr int64_t kReadAheadFrom = int64_t{5} << 19;  // 2.5 MiB

// Buffers of `size` bytes for reads out of the page cache, each half a
// page past a page start. Where malloc puts a large block, 16 bytes past
// one, the kernel's copy of page-aligned file bytes ran 5 times slower on
// the AMD Zen 3 machine measured (any destination 1 to 31 bytes past the
// source's place in its page did); half a page is far from both edges.
class ReadBuffers {
 public:
  ReadBuffers(size_t count, size_t size);
  char* operator[](size_t i) const { return first_ + i * stride_; }

 private:
  size_t stride_;
  std::unique_ptr<char[]> bytes_;
  char* first_;
};

// As scanFile, for a file whose readsFromAnyThread() holds, in blocks of
// `block` bytes. nullopt when no thread could be made; nothing has been
// read then. The thread never outlives the call, however it ends.
std::optional<bool> scanReadingAhead(pc::File& file, CardScanner& scanner, const bool* stop,
                                     size_t block = kAheadBlock);

}  // namespace cards
