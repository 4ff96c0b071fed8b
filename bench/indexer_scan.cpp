// The card scanner over a card text in memory: 2000 cards of about 8 KiB.
#include <benchmark/benchmark.h>

#include <string>

#include "cards/scan.h"

namespace {

std::string cardText() {
  std::string text;
  const std::string line = std::string(68, 'x') + "\r\n";
  for (int c = 1; c <= 2000; ++c) {
    text += "@ " + std::to_string(c) + "\r\nTitolo\r\n";
    // 115 lines of 70 bytes make 8050 per card, about 16.1 million bytes over 2000 cards: still
    // below byte 16777216, past which an index cannot record a card's start.
    for (int i = 0; i < 115; ++i) text += line;
    text += ":F1=1\r\n";
  }
  return text + "@\r\n";
}

void BM_ScanText(benchmark::State& state) {
  // Built once, before the loop, so that only the scan is timed.
  const std::string text = cardText();
  for (auto _ : state) {
    cards::ScanResult r = cards::scanText(text);
    // Using the total keeps the optimizer from dropping the scan.
    benchmark::DoNotOptimize(r.total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
