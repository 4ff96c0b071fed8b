// The NAVO guide and the GW-BASIC reference as a user walks them, on the
// terminal device writing into a pipe: for every card, the bytes written
// when the viewer changes to it from the card before (the diff) beside the
// bytes of a full repaint of the same screen on a fresh terminal; and the
// time of showCard per card of the guide on the scripted device beside the
// time of loadCard alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cards/cardfile.h"
#include "keycards/keycards.h"
#include "platform/pc.h"
#include "platform/term/terminal.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/viewer/fixture.h"
#include "viewer/card.h"
#include "viewer/navo.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A built hypertext: its files and the numbers of the cards present.
struct Hypertext {
  std::string base, text, index;
  std::vector<int> cards;
  explicit Hypertext(const std::string& name) : base(name) {
    text = slurp(NAVO_HYPERTEXT_DIR "/" + name + ".TXT");
    index = slurp(NAVO_HYPERTEXT_DIR "/" + name + ".IND");
    for (size_t r = 0; r + 6 <= index.size(); r += 6)
      if (static_cast<uint8_t>(index[r + 3]) >= 3) cards.push_back(static_cast<int>(r / 6 + 1));
  }
  std::unique_ptr<viewer_test::MemoryFiles> files() const {
    auto f = std::make_unique<viewer_test::MemoryFiles>();
    f->files[base + ".TXT"] = text;
    f->files[base + ".IND"] = index;
    return f;
  }
};
const Hypertext& guide() {
  static Hypertext g("NAVO");
  return g;
}
const Hypertext& reference() {
  static Hypertext r("KEYCARDS");
  return r;
}

// The device's first frame is taken before a count begins.
struct PipeTerminal : testing_support::PipeTerminal {
  PipeTerminal() { take(); }
  size_t drain() { return take().size(); }
};

// The least a terminal writer could send for a change: the glyph of every
// changed cell, a cursor move to each run of changed cells on a row, and a
// colour switch wherever the pair differs from the cell written before.
size_t bytesTheChangeNeeds(const pc::TextScreen& before, const pc::TextScreen& after) {
  size_t need = 0;
  int lastAttr = -1;
  for (int r = 1; r <= pc::TextScreen::kRows; ++r) {
    bool inRun = false;
    for (int c = 1; c <= pc::TextScreen::kMaxColumns; ++c) {
      const pc::Cell& now = after.at(r, c);
      if (now == before.at(r, c)) {
        inRun = false;
        continue;
      }
      if (!inRun) need += ("\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H").size();
      inRun = true;
      if (now.attr != lastAttr) need += pc::sgrFor(now.attr, pc::Colours::kPc).size();
      lastAttr = now.attr;
      need += pc::glyphUtf8(now.ch).size();
    }
  }
  return need;
}

// Bytes per card change against what the changed cells need and against a
// full repaint of the same screen: every card of the hypertext in turn, as
// its viewer shows it.
void cardChangeBytes(benchmark::State& state, const Hypertext& h, viewer::ViewerConfig config) {
  if (h.cards.size() < 2) {
    state.SkipWithError(("no " + h.base + " in " NAVO_HYPERTEXT_DIR).c_str());
    return;
  }
  double changeBytes = 0, fullBytes = 0, needBytes = 0, changes = 0;
  for (auto _ : state) {
    PipeTerminal t;
    pc::Pc machine(*t.device, h.files());
    viewer::Viewer v(machine, config);
    if (!v.start("")) {
      state.SkipWithError("start-up failed");
      return;
    }
    machine.present();
    t.drain();
    changeBytes = fullBytes = needBytes = changes = 0;
    for (int n : h.cards) {
      state.PauseTiming();
      pc::TextScreen before = machine.screen();
      state.ResumeTiming();
      v.showCard(n);
      machine.present();
      changeBytes += static_cast<double>(t.drain());
      state.PauseTiming();
      needBytes += static_cast<double>(bytesTheChangeNeeds(before, machine.screen()));
      PipeTerminal fresh;
      fresh.device->present(machine.screen());
      fullBytes += static_cast<double>(fresh.drain());
      state.ResumeTiming();
      ++changes;
    }
  }
  state.counters["cards"] = changes;
  state.counters["change_bytes"] = changeBytes / changes;
  state.counters["repaint_bytes"] = fullBytes / changes;
  state.counters["needed_bytes"] = needBytes / changes;
  state.counters["over_needed_pct"] = 100.0 * (changeBytes - needBytes) / needBytes;
}
void BM_GuideCardChangeBytes(benchmark::State& state) {
  cardChangeBytes(state, guide(), viewer::navoConfig());
}
void BM_ReferenceCardChangeBytes(benchmark::State& state) {
  cardChangeBytes(state, reference(), keycards::keycardsConfig());
}
BENCHMARK(BM_ReferenceCardChangeBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuideCardChangeBytes)->Unit(benchmark::kMillisecond);

// showCard on the scripted device, every card of the guide in turn.
void BM_GuideShowCard(benchmark::State& state) {
  const Hypertext& g = guide();
  pc::ScriptedDevice device;
  pc::Pc machine(device, g.files());
  viewer::Viewer v(machine, viewer::navoConfig());
  if (g.cards.empty() || !v.start("")) {
    state.SkipWithError("no NAVO guide");
    return;
  }
  size_t i = 0;
  std::string error;
  for (auto _ : state) {
    error = v.showCard(g.cards[i]);
    if (++i == g.cards.size()) i = 0;
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.SetLabel("per card, " + std::to_string(g.cards.size()) + " cards");
}
BENCHMARK(BM_GuideShowCard)->Unit(benchmark::kMicrosecond);

// The load alone, for comparison: what drawing adds to it.
void BM_GuideLoadCard(benchmark::State& state) {
  const Hypertext& g = guide();
  viewer_test::MemoryFile text(g.text), index(g.index);
  viewer::Card card;
  size_t i = 0;
  for (auto _ : state) {
    viewer::LoadError e = viewer::loadCard(text, index, g.cards[i], card);
    benchmark::DoNotOptimize(e);
    if (++i == g.cards.size()) i = 0;
  }
}
BENCHMARK(BM_GuideLoadCard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
