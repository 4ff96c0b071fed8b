// The terminal device's output: bytes and time for the first frame of a
// viewer-like screen, for a one-cell change and for an unchanged frame. The
// device writes into a pipe that is drained after every frame; the bytes
// are printed once and kept as the "bytes" counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/screen.h"
#include "platform/term/terminal.h"

namespace {

class PipeTerminal {
 public:
  PipeTerminal() {
    if (pipe(fds_) != 0) std::abort();
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
    pc::TerminalSetup s;
    s.inFd = fds_[0];
    s.outFd = fds_[1];
    s.rows = 25;
    s.columns = 80;
    s.handleSignals = false;
    device_ = new pc::TerminalDevice(s);
    drain();
  }
  ~PipeTerminal() {
    delete device_;
    close(fds_[0]);
    close(fds_[1]);
  }
  size_t present(const pc::TextScreen& screen) {
    device_->present(screen);
    return drain();
  }
  size_t drain() {
    char buf[65536];
    size_t total = 0;
    for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;) total += static_cast<size_t>(n);
    return total;
  }

 private:
  int fds_[2];
  pc::TerminalDevice* device_;
};

// A card as the viewers draw it: a double-line frame, a highlighted title,
// text, and the status line in inverse colours.
pc::TextScreen viewerScreen() {
  pc::TextScreen s;
  auto row = [&](int r, uint8_t left, uint8_t fill, uint8_t right) {
    s.setCursor(r, 1);
    s.put(left);
    for (int c = 2; c < 80; ++c) s.put(fill);
    s.put(right);
  };
  row(1, 201, 205, 187);
  for (int r = 2; r <= 24; ++r) row(r, 186, ' ', 186);
  row(20, 199, 196, 182);
  row(25, 200, 205, 188);
  s.setColor(pc::attr::kHighlight);
  s.setCursor(2, 3);
  s.write("PRINT: scrive sullo schermo");
  s.setColor(pc::attr::kNormal);
  for (int r = 4; r <= 18; ++r) {
    s.setCursor(r, 3);
    s.write("Testo della scheda, riga di esempio con qualche parola in pi\x97.");
  }
  s.setColor(pc::attr::kInverse);
  s.setCursor(22, 3);
  s.write(" F1 Indice  F2 Esempio  \x18 Precedente  \x19 Seguente  Alt-F10 Fine ");
  s.setColor(pc::attr::kNormal);
  return s;
}

void BM_FirstFrame(benchmark::State& state) {
  pc::TextScreen screen = viewerScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PipeTerminal t;
    state.ResumeTiming();
    bytes = t.present(screen);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstFrame);

void BM_OneCellChange(benchmark::State& state) {
  PipeTerminal t;
  pc::TextScreen screen = viewerScreen();
  t.present(screen);
  size_t bytes = 0;
  uint8_t ch = 'a';
  for (auto _ : state) {
    screen.set(10, 40, pc::Cell{ch, pc::attr::kNormal});
    ch = ch == 'z' ? 'a' : ch + 1;
    bytes = t.present(screen);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCellChange);

void BM_UnchangedFrame(benchmark::State& state) {
  PipeTerminal t;
  pc::TextScreen screen = viewerScreen();
  t.present(screen);
  size_t bytes = 0;
  for (auto _ : state) bytes = t.present(screen);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UnchangedFrame);

}  // namespace

int main(int argc, char** argv) {
  {
    PipeTerminal t;
    pc::TextScreen blank;
    pc::TextScreen screen = viewerScreen();
    std::printf("terminal device bytes: blank first frame %zu", t.present(blank));
    PipeTerminal u;
    std::printf(", viewer first frame %zu", u.present(screen));
    screen.set(10, 40, pc::Cell{'#', pc::attr::kNormal});
    std::printf(", one-cell change %zu", u.present(screen));
    std::printf(", unchanged frame %zu\n", u.present(screen));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
