#include "cards/linecount.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cards/scan.h"

namespace cards {
namespace {

#if defined(__SSE2__)
// Bit i set when byte i of the 64 at p is an LF.
inline uint64_t lineEnds64(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  auto ends16 = [&](int i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
  };
  return ends16(0) | ends16(1) << 16 | ends16(2) << 32 | ends16(3) << 48;
}

#if defined(__x86_64__)
// The same, 32 bytes a compare.
[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t lineEnds64Avx2(const char* p) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return static_cast<uint64_t>(
             static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)))) |
         static_cast<uint64_t>(
             static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))))
             << 32;
}
#endif

// Counts the lines ending at the LFs of `lfs` (bit i for w[i]) while they
// are ordinary, moving `start` past each: false at the first other one,
// `start` then at it. No look at a line costs more than its share of the
// 64-byte step that finds its LF. The count lives in the caller's register,
// not in memory: a store at every line would have to wait for the byte
// loads, which may alias it.
[[gnu::always_inline]] inline bool countLines(const char* w, uint64_t lfs, const char*& start,
                                              int64_t& lines) {
  for (; lfs != 0; lfs &= lfs - 1) {
    const char* lf = w + std::countr_zero(lfs);
    // As unsigned, an empty line ("\n", no CR) is over the limit too.
    if (*start == '@' || static_cast<uint64_t>(lf - start) - 1 > kLongestLine || lf[-1] != '\r')
      return false;
    ++lines;
    start = lf + 1;
  }
  return true;
}

const char* countSse2(const char* start, const char* end, int64_t& lines) {
  int64_t n = 0;  // in a register: `lines` may alias the bytes
  for (const char* w = start; end - w >= 64; w += 64)
    if (!countLines(w, lineEnds64(w), start, n)) break;
  lines += n;
  return start;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] const char* countAvx2(const char* start, const char* end, int64_t& lines) {
  int64_t n = 0;  // in a register: `lines` may alias the bytes
  for (const char* w = start; end - w >= 64; w += 64)
    if (!countLines(w, lineEnds64Avx2(w), start, n)) break;
  lines += n;
  return start;
}
#endif
#endif

}  // namespace

std::vector<LineCounter> lineCounters() {
  std::vector<LineCounter> out;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) out.push_back({"AVX2", countAvx2});
#endif
#if defined(__SSE2__)
  out.push_back({"SSE2", countSse2});
#endif
  return out;
}

}  // namespace cards
