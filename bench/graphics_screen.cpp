// What text costs on a graphics screen and in the window: painting a whole
// screen of cells, a clear, a scroll, and the 640 x 400 picture of a text
// screen that the window shows for every text frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"

namespace {

// A full screen of text, 25 rows of 79 characters, as drawdemo's "CLS" step
// and a card frame write it.
void fullScreen(pc::Pc& m) {
  const std::string row(79, '\xCD');
  for (int r = 1; r <= 25; ++r) m.printAt(r, 1, row);
}

void BM_TextCellsOnGraphics(benchmark::State& state) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  m.setAdapter(*pc::findAdapter(state.range(0) == 10 ? "ega-mono" : "vga"));
  m.screenMode(static_cast<int>(state.range(0)));
  for (auto _ : state) fullScreen(m);
  state.SetItemsProcessed(state.iterations() * 25 * 79);
}
BENCHMARK(BM_TextCellsOnGraphics)->Arg(2)->Arg(9)->Arg(10)->Arg(12);

void BM_ClearGraphics(benchmark::State& state) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  m.screenMode(static_cast<int>(state.range(0)));
  for (auto _ : state) m.cls();
}
BENCHMARK(BM_ClearGraphics)->Arg(2)->Arg(9)->Arg(12);

void BM_ScrollGraphics(benchmark::State& state) {
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  m.screenMode(9);
  m.locate(25, 1);
  for (auto _ : state) m.newLine();
}
BENCHMARK(BM_ScrollGraphics);

void BM_TextScreenPicture(benchmark::State& state) {
  pc::TextScreen s;
  for (int r = 1; r <= 25; ++r) {
    s.setCursor(r, 1);
    s.write(std::string(80, '\xB1'));
  }
  for (auto _ : state) benchmark::DoNotOptimize(pc::renderTextScreen(s));
}
BENCHMARK(BM_TextScreenPicture);

}  // namespace

BENCHMARK_MAIN();
