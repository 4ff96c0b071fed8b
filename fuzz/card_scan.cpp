// Card text files come from any editor. The first byte picks the size of the
// pieces the scanner is fed; whatever the cut, the scan must come out as the
// scan of the whole text at once, every card must lie within the text read,
// and the index bytes must give back each card's start and length.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cards/cardfile.h"
#include "cards/scan.h"

namespace {

class Collect : public cards::ScanListener {
 public:
  cards::ScanResult r;
  void cardClosed(const cards::ScannedCard& c) override { r.cards.push_back(c); }
  void numberOutOfRange(long number, int64_t line) override {
    r.outOfRange.emplace_back(number, line);
  }
  void lineFlawed(const cards::LineFlaw& f) override { r.flaws.push_back(f); }
};

bool sameCards(const cards::ScanResult& a, const cards::ScanResult& b) {
  if (a.cards.size() != b.cards.size() || a.outOfRange != b.outOfRange ||
      a.flaws.size() != b.flaws.size())
    return false;
  for (size_t i = 0; i < a.cards.size(); ++i) {
    const auto &x = a.cards[i], &y = b.cards[i];
    if (x.number != y.number || x.start != y.start || x.length != y.length ||
        x.markerLine != y.markerLine)
      return false;
  }
  for (size_t i = 0; i < a.flaws.size(); ++i) {
    const auto &x = a.flaws[i], &y = b.flaws[i];
    if (x.line != y.line || x.length != y.length || x.bareLf != y.bareLf || x.noEnd != y.noEnd ||
        x.tooLong != y.tooLong || x.inCard != y.inCard)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 17;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const cards::ScanResult whole = cards::scanText(text);
  Collect pieces;
  cards::CardScanner scanner(pieces);
  for (size_t at = 0; at < text.size(); at += piece)
    if (!scanner.feed(text.substr(at, piece))) break;
  scanner.finish();
  pieces.r.total = scanner.total();
  if (!sameCards(whole, pieces.r) || whole.total != pieces.r.total) std::abort();

  long highest = 0;
  for (const auto& c : whole.cards) {
    if (c.number < 1 || c.number > cards::kHighestCard) std::abort();
    if (c.start < 0 || c.length < 0 || c.start + c.length > whole.total) std::abort();
    if (c.number > highest) highest = c.number;
  }
  const std::string index = cards::indexBytes(whole.cards);
  if (index.size() != static_cast<size_t>(highest) * cards::kIndexRecordSize) std::abort();
  // The last card of each number is the one its record tells.
  for (size_t i = 0; i < whole.cards.size(); ++i) {
    const auto& c = whole.cards[i];
    bool later = false;
    for (size_t j = i + 1; j < whole.cards.size(); ++j) later |= whole.cards[j].number == c.number;
    if (later) continue;
    auto rec = cards::IndexRecord::fromBytes(reinterpret_cast<const uint8_t*>(index.data()) +
                                             (c.number - 1) * cards::kIndexRecordSize);
    const int64_t wantLength = c.length < cards::kLongestCard ? c.length : cards::kLongestCard;
    if (rec.length != wantLength || rec.startOffset() != static_cast<double>(c.start)) std::abort();
  }
  return 0;
}
