/*
 * Splits card text into lines, turns marker lines into cards and builds the index bytes from them.
 * CardScanner::feed keeps the state of an unfinished line and of the open card in members, so a
 * line or card may span pieces. endLine handles each line that needs more than counting, and
 * closeCard reports a card once the next marker line or the end of the data fixes its length.
 * finish must follow the last feed, or the last card goes unreported.
 */
#include "cards/scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cards/cardfile.h"
#include "cards/linecount.h"
#include "cards/readahead.h"

namespace cards {
namespace {

// The next LF in [p, end), or nullptr. Lines are short, so a call to memchr
// for each cost more than the look itself: inline, 16 bytes at a time.
inline const char* findLf(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const int hits =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  return static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
}

// Enough of a marker line for any number it can hold.
constexpr size_t kMarkerKept = 4096;

}  // namespace

bool CardScanner::feed(std::string_view bytes) {
  if (ended_) return false;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  const char* ctrlZ = static_cast<const char*>(std::memchr(p, kCtrlZ, bytes.size()));
  // Cutting the piece here keeps the Ctrl-Z out of offset_.
  if (ctrlZ) end = ctrlZ;
  while (p < end) {
    if (!inLine_) {
      // Called at a line start only; it may stop early, and the code below then takes one line
      // before it is tried again.
      p = ordinaryLines(p, end);
      if (p == end) break;
    }
    const char* lf = findLf(p, end);
    // Most lines are ordinary, whole in the block and well formed: count them and go on.
    if (!inLine_ && lf && *p != '@') {
      auto len = static_cast<int64_t>(lf - p);
      // len includes the CR, so 256 is the largest that passes. The test for len > 0 must come
      // first: with the LF at p, lf[-1] would lie before the line.
      if (len > 0 && lf[-1] == '\r' && len - 1 <= kLongestLine) {
        ++lineNumber_;
        offset_ += len + 1;
        p = lf + 1;
        continue;
      }
    }
    if (!inLine_) {
      inLine_ = true;
      ++lineNumber_;
      lineStart_ = offset_;
      lineLength_ = 0;
      marker_ = *p == '@';
      markerText_.clear();
      lastWasCr_ = false;
    }
    const char* stop = lf ? lf : end;
    auto len = static_cast<size_t>(stop - p);
    if (marker_ && markerText_.size() < kMarkerKept)
      markerText_.append(p, std::min(len, kMarkerKept - markerText_.size()));
    // When a piece begins with the LF, len is 0 and the flag keeps its value from the piece
    // before, which may have ended in the CR.
    if (len > 0) lastWasCr_ = stop[-1] == '\r';
    lineLength_ += static_cast<int64_t>(len);
    offset_ += static_cast<int64_t>(len);
    if (lf) {
      ++offset_;
      endLine(true);
      p = lf + 1;
    } else {
      p = end;
    }
  }
  if (ctrlZ) ended_ = true;
  return !ended_;
}

const char* CardScanner::ordinaryLines(const char* p, const char* end) {
  // Chosen once, on the first call. Without a counter p comes back unchanged and feed takes each
  // line on its own.
  static const LineCount count = [] {
    std::vector<LineCounter> ways = lineCounters();
    return ways.empty() ? nullptr : ways.front().count;
  }();
  if (!count) return p;
  int64_t lines = 0;
  const char* start = count(p, end, lines);
  lineNumber_ += lines;
  offset_ += start - p;
  return start;
}

void CardScanner::finish() {
  if (inLine_) {
    // A CR standing last was half of the line end.
    unendedLastLine_ = lastWasCr_ ? 1 : 2;
    // This must precede closeCard: a last line that is itself a marker closes the open card and
    // may open a new one, which then ends with length 0.
    endLine(false);
  }
  closeCard(offset_);
  ended_ = true;
}

void CardScanner::endLine(bool withLf) {
  inLine_ = false;
  LineFlaw flaw;
  flaw.line = lineNumber_;
  // A CR is part of the line end only when an LF follows; otherwise it counts as a character.
  flaw.length = lineLength_ - (withLf && lastWasCr_ ? 1 : 0);
  flaw.bareLf = withLf && !lastWasCr_;
  flaw.noEnd = !withLf;
  flaw.tooLong = flaw.length > kLongestLine;
  flaw.inCard = !marker_ && card_ != 0;
  if (flaw.bareLf || flaw.noEnd || flaw.tooLong) listener_.lineFlawed(flaw);
  if (!marker_) return;

  // The card ends where the marker line begins. In "@1\r\nab\r\n@2\r\n" card 1 starts at 4 and
  // ends at 8, so its length is 4.
  closeCard(lineStart_);
  long n = markerNumber(markerText_);
  if (n >= 1 && n <= kHighestCard) {
    card_ = n;
    cardStart_ = offset_;
    cardMarkerLine_ = lineNumber_;
  } else if (n != 0) {
    listener_.numberOutOfRange(n, lineNumber_);
  }
}

void CardScanner::closeCard(int64_t end) {
  if (card_ == 0) return;
  ScannedCard c;
  c.number = card_;
  c.start = cardStart_;
  c.length = end - cardStart_;
  c.markerLine = cardMarkerLine_;
  card_ = 0;
  listener_.cardClosed(c);
}

namespace {

class Collector : public ScanListener {
 public:
  explicit Collector(ScanResult& r) : r_(r) {}
  void cardClosed(const ScannedCard& card) override { r_.cards.push_back(card); }
  void numberOutOfRange(long number, int64_t line) override {
    r_.outOfRange.emplace_back(number, line);
  }
  void lineFlawed(const LineFlaw& flaw) override { r_.flaws.push_back(flaw); }

 private:
  ScanResult& r_;
};

}  // namespace

ScanResult scanText(std::string_view bytes) {
  ScanResult r;
  Collector collect(r);
  CardScanner scanner(collect);
  scanner.feed(bytes);
  scanner.finish();
  r.total = scanner.total();
  return r;
}

bool scanFile(pc::File& file, CardScanner& scanner, const bool* stop) {
  // An empty result means nothing has been read, so the loop below can still start at offset 0.
  if (file.readsFromAnyThread() && file.size() >= kReadAheadFrom)
    if (std::optional<bool> read = scanReadingAhead(file, scanner, stop)) return *read;
  ReadBuffers buffer(1, kScanBlock);
  char* block = buffer[0];
  uint64_t at = 0;
  while (!scanner.ended() && !(stop && *stop)) {
    int64_t got = file.readAt(at, block, kScanBlock);
    if (got < 0) return false;
    // Only a read of 0 bytes counts as the end; after a short one the loop goes on from the new
    // offset.
    if (got == 0) break;
    at += static_cast<uint64_t>(got);
    scanner.feed(std::string_view(block, static_cast<size_t>(got)));
  }
  // A stopped scan also returns true but is not finished, so a card still open is not reported.
  if (stop && *stop) return true;
  scanner.finish();
  return true;
}

std::string indexBytes(const std::vector<ScannedCard>& cards) {
  long highest = 0;
  for (const ScannedCard& c : cards) highest = std::max(highest, c.number);
  // Numbers without a card keep their zero bytes; an empty list gives an empty string.
  std::string out(static_cast<size_t>(highest) * kIndexRecordSize, '\0');
  for (const ScannedCard& c : cards) {
    IndexRecord r;
    if (auto mbf = encodeMbfSingle(static_cast<double>(c.start))) r.start = *mbf;
    // Cut before the cast: a length of 40000 is stored as 32767 instead of wrapping to a negative
    // number.
    r.length = static_cast<int16_t>(std::min(c.length, kLongestCard));
    r.toBytes(
        reinterpret_cast<uint8_t*>(&out[static_cast<size_t>(c.number - 1) * kIndexRecordSize]));
  }
  return out;
}

}  // namespace cards
