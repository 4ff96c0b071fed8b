// How long the DRAW lesson takes to draw, per mode, with no waits: every
// statement is answered at once and pauses take no time, so what is left
// is the text writes and the DRAW calls; then the same on the Pc, text
// painted into the pixels; and the animation of step 22 alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "drawdemo/drawdemo.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/raster.h"
#include "platform/screen.h"
#include "platform/testing/scripted.h"

namespace {

const pc::ModeInfo kModes[] = {
    {2, 640, 200, 2, 5.0 / 12.0, 80}, {8, 640, 200, 16, 5.0 / 12.0, 80},
    {9, 640, 350, 16, 0.73, 80},      {10, 640, 350, 4, 0.7933, 80},
    {2, 720, 348, 2, 0.75, 80},
};

// A PC that grants one graphics mode, answers every wait with Return at
// once and lets no time pass.
class InstantPc : public pc::Machine {
 public:
  explicit InstantPc(const pc::ModeInfo& m) : mode_(m) {}
  void cls() override { text_.clear(); }
  void locate(int r, int c) override { text_.setCursor(r, c); }
  int cursorRow() override { return text_.cursorRow(); }
  int cursorColumn() override { return text_.cursorColumn(); }
  void setColor(uint8_t a) override { text_.setColor(a); }
  uint8_t color() override { return text_.color(); }
  void print(std::string_view s) override { text_.write(s); }
  void newLine() override { text_.newLine(); }
  void fillToColumn(int c) override { text_.fillToColumn(c); }
  void showCursor(bool) override {}
  void keyLabels(bool) override {}
  pc::Key inkey() override { return pc::keys::kReturn; }
  pc::Key getKey() override { return pc::keys::kReturn; }
  void flushKeys() override {}
  void beep() override {}
  void pause(double) override {}
  bool screenMode(int m) override {
    if (m == 0) {
      on_ = false;
      return true;
    }
    if (m != mode_.mode) return false;
    raster_ = pc::Raster(mode_.width, mode_.height);
    draw_.modeSelected(mode_);
    on_ = true;
    return true;
  }
  int pixel(int x, int y) override { return on_ ? raster_.get(x, y) : -1; }
  bool draw(std::string_view s) override { return on_ && draw_.draw(s, raster_); }
  pc::Files& files() override { std::abort(); }

 private:
  pc::ModeInfo mode_;
  pc::TextScreen text_;
  pc::Raster raster_;
  pc::DrawEngine draw_;
  bool on_ = false;
};

void lesson(benchmark::State& state) {
  const pc::ModeInfo& mode = kModes[state.range(0)];
  for (auto _ : state) {
    InstantPc pc(mode);
    try {
      drawdemo::runDrawdemo(pc, "");
    } catch (const pc::ProgramExit&) {
    }
  }
  state.SetLabel(std::to_string(mode.width) + "x" + std::to_string(mode.height) + " mode " +
                 std::to_string(mode.mode));
}
BENCHMARK(lesson)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same lesson on the Pc itself, text cells painted into the pixels, on
// the scripted device (its clock is a fake one: pauses cost nothing).
void lessonOnPc(benchmark::State& state) {
  const char* names[] = {"cga", "vga", "ega-mono", "hercules"};
  const char* name = names[state.range(0)];
  for (auto _ : state) {
    pc::ScriptedDevice device;
    pc::Pc machine(device);
    machine.setAdapter(*pc::findAdapter(name));
    for (int i = 0; i < 22; ++i) device.type(pc::keys::kReturn);
    try {
      drawdemo::runDrawdemo(machine, "");
    } catch (const pc::ProgramExit&) {
    }
  }
  state.SetLabel(name);
}
BENCHMARK(lessonOnPc)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Step 22: twenty passes of erase, move down 5, redraw.
void animation(benchmark::State& state) {
  const pc::ModeInfo& mode = kModes[state.range(0)];
  const std::string tri(drawdemo::kTriangle);
  const std::string pass = "c0" + tri + "bd5 c1" + tri;
  pc::Raster raster(mode.width, mode.height);
  pc::DrawEngine engine;
  for (auto _ : state) {
    engine.modeSelected(mode);
    engine.draw("bm200,55 s4 ta0", raster);
    for (int i = 0; i < 20; ++i) engine.draw(pass, raster);
    benchmark::DoNotOptimize(raster.pixels().data());
  }
  state.SetLabel(std::to_string(mode.width) + "x" + std::to_string(mode.height));
}
BENCHMARK(animation)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
