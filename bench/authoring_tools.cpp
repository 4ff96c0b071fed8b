// cardcheck and card2html over a whole hypertext: the shipped KEYCARDS
// reference (about 220 cards) and a generated one of 2000 cards of 35 lines
// (about 2.5 MB). Goal: the check of the largest hypertext the format allows
// in well under a second, so it can run on every build.
#include <benchmark/benchmark.h>

#include <string>

#include "authoring/card2html.h"
#include "authoring/cardcheck.h"
#include "cards/scan.h"

namespace {

authoring::Hypertext keycards(benchmark::State& state) {
  pc::HostFiles files;
  authoring::Hypertext h;
  std::string error;
  if (!authoring::loadHypertext(files, NAVO_HYPERTEXT_DIR "/KEYCARDS", h, error))
    state.SkipWithError(error.c_str());
  return h;
}

// Cards 1 to 2000 in a chain, each of 16 shown lines and 19 link lines.
authoring::Hypertext largest() {
  std::string text;
  for (int n = 1; n <= 2000; ++n) {
    text += "@ " + std::to_string(n) + "\r\n/HScheda" + std::to_string(n) + "/N\r\n";
    for (int i = 2; i <= 16; ++i) text += "Riga con /Imarkup/N e frecce /A/B/S/D, a // b\r\n";
    text += ":R=1 D=" + std::to_string(n % 2000 + 1) + "\r\n";
    for (int i = 18; i <= 35; ++i) text += ":F1=" + std::to_string(n) + "\r\n";
  }
  text += "@\r\n";
  return authoring::makeHypertext("G.TXT", "G.IND", text,
                                  cards::indexBytes(cards::scanText(text).cards), true);
}

void BM_CheckKeycards(benchmark::State& state) {
  authoring::Hypertext h = keycards(state);
  for (auto _ : state) benchmark::DoNotOptimize(authoring::checkHypertext(h).size());
}
BENCHMARK(BM_CheckKeycards)->Unit(benchmark::kMillisecond);

void BM_CheckLargest(benchmark::State& state) {
  authoring::Hypertext h = largest();
  for (auto _ : state) benchmark::DoNotOptimize(authoring::checkHypertext(h).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * h.text.size()));
}
BENCHMARK(BM_CheckLargest)->Unit(benchmark::kMillisecond);

void BM_PagesOfKeycards(benchmark::State& state) {
  authoring::Hypertext h = keycards(state);
  for (auto _ : state) {
    std::vector<std::string> warnings;
    benchmark::DoNotOptimize(
        authoring::buildSite(h, {.name = "KEYCARDS", .keywords = true}, warnings).size());
  }
}
BENCHMARK(BM_PagesOfKeycards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
