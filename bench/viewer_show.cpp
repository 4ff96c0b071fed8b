// showCard of a 35-line card on the scripted device (goal: well under 100 us),
// and the bytes read to load one card from a 10 kB and from a 2.5 MB card
// file: a load reads the index record and the card's own text records, so
// the size of the file must not show.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "tests/viewer/fixture.h"
#include "viewer/card.h"
#include "viewer/engine.h"
#include "viewer/navo.h"

namespace {

using viewer_test::CardSpec;

// 16 shown lines with markup, 19 link and note lines: 35 in all.
std::vector<std::string> fullCard() {
  std::vector<std::string> lines = {"/HScheda di prova/N"};
  for (int i = 2; i <= 16; ++i)
    lines.push_back("Riga " + std::to_string(i) + " con /Imarkup/N e frecce /A/B/S/D, //");
  lines.push_back(":F1=1 F2=1 F3=1 F4=1 F5=1 F6=1 F7=1 F8=1 F9=1 F10=1 R=1 A=1 B=1 S=1 D=1");
  for (int i = 18; i <= 35; ++i) lines.push_back(":nota " + std::to_string(i));
  return lines;
}

void BM_ShowCard35Lines(benchmark::State& state) {
  viewer_test::Rig rig;
  rig.addCards("NAVO", {{1, fullCard()}});
  viewer::Viewer v(*rig.pc, viewer::navoConfig());
  if (!v.start("")) {
    state.SkipWithError("start-up failed");
    return;
  }
  std::string error;
  for (auto _ : state) {
    error = v.showCard(1);
    benchmark::DoNotOptimize(rig.screen().at(5, 40));
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ShowCard35Lines);

// Cards of about 1 kB each, numbered 1 to n; the card loaded is the last.
viewer_test::CardFiles cardFile(int cards) {
  std::vector<CardSpec> specs;
  for (int n = 1; n <= cards; ++n) {
    CardSpec c{n, {"Scheda " + std::to_string(n)}};
    for (int i = 0; i < 12; ++i) c.lines.push_back(std::string(78, 'a' + i));
    c.lines.push_back(":F1=1");
    specs.push_back(c);
  }
  return viewer_test::buildCardFiles(specs);
}

void BM_BytesReadForOneCard(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  viewer_test::CardFiles files = cardFile(cards);
  uint64_t textBytes = 0, indexBytes = 0;
  for (auto _ : state) {
    viewer_test::MemoryFile text(files.text), index(files.index);
    viewer::Card card;
    std::string error = viewer::loadErrorText(viewer::loadCard(text, index, cards, card), cards);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    textBytes = text.bytesRead();
    indexBytes = index.bytesRead();
  }
  state.counters["file_bytes"] = static_cast<double>(files.text.size());
  state.counters["text_bytes_read"] = static_cast<double>(textBytes);
  state.counters["index_bytes_read"] = static_cast<double>(indexBytes);
  std::printf("card file of %zu bytes: %llu text bytes and %llu index bytes read for card %d\n",
              files.text.size(), static_cast<unsigned long long>(textBytes),
              static_cast<unsigned long long>(indexBytes), cards);
}
BENCHMARK(BM_BytesReadForOneCard)->Arg(10)->Arg(2500)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
