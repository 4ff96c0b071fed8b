// What text costs on a graphics screen and in the window: painting a whole
// screen of cells, a clear, a scroll, and the 640 x 400 picture of a text
// screen that the window shows for every text frame; and a frame of the
// window, the picture on the monitor's 4:3 glass (monitor.h), beside a
// plain copy of the picture's pixels into a window as large.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "platform/window/monitor.h"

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

// The lesson's last picture in mode 9 (Arg 9), mode 2 (2) or a text screen
// (0), on a 1280 x 960 window: what each frame of the window costs.
pc::Raster lessonPicture(int mode, pc::Palette* palette) {
  if (mode == 0) {
    pc::TextScreen s;
    for (int r = 1; r <= 25; ++r) {
      s.setCursor(r, 1);
      s.write(std::string(80, r % 2 ? '\xB1' : 'g'));
    }
    *palette = pc::textPalette();
    return pc::renderTextScreen(s);
  }
  pc::ScriptedDevice dev;
  pc::Pc m(dev);
  m.setAdapter(*pc::findAdapter(mode == 2 ? "cga" : "vga"));
  m.screenMode(mode);
  fullScreen(m);
  m.draw("BM0,0 TA-45 R150 BM300,245 TA0 S24 TA0 R50 TA120 R50 TA240 R50 TA0");
  *palette = m.graphics().palette();
  return m.graphics().raster();
}

void BM_WindowFrame(benchmark::State& state) {
  pc::Palette palette;
  const pc::Raster picture = lessonPicture(static_cast<int>(state.range(0)), &palette);
  std::vector<uint32_t> window(1280 * 960);
  pc::Monitor monitor;
  for (auto _ : state) {
    monitor.show(picture, palette, 1280, 960, window.data(), 1280);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel(std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                 " on 1280x960");
}
BENCHMARK(BM_WindowFrame)->Arg(9)->Arg(2)->Arg(0);

// The least a frame can cost: each picture pixel copied once, unscaled,
// into a window of the same 1280 x 960 (the rest left as it was).
void BM_WindowPlainCopy(benchmark::State& state) {
  pc::Palette palette;
  const pc::Raster picture = lessonPicture(static_cast<int>(state.range(0)), &palette);
  std::vector<uint32_t> window(1280 * 960);
  uint32_t rgb[16];
  for (int c = 0; c < 16; ++c) rgb[c] = pc::windowPixel(palette[c]);
  for (auto _ : state) {
    const uint8_t* src = picture.pixels().data();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        window[size_t(y) * 1280 + x] = rgb[src[size_t(y) * picture.width() + x] & 15];
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_WindowPlainCopy)->Arg(9)->Arg(2)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
