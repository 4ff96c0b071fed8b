// window_probe: a tiny full-screen program in the window device, for the
// window tests. It draws a frame of box glyphs, then shows the name of every
// key it gets, one a row from row 5; 'b' beeps, 'g' selects graphics mode 9
// and draws an L in yellow, 't' goes back to text mode, Esc ends it.
// `window_probe terminal` keeps the text in the terminal it runs in and
// opens the window for graphics only, as the programs do from a terminal.
#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/run/windowed.h"
#include "platform/term/terminal.h"

namespace {

void frame(pc::Machine& m) {
  m.cls();
  m.printAt(1, 1, "\xC9" + std::string(7, '\xCD') + "\xBB");
  m.printAt(2, 1, "\xBA PROVA \xBA");
  m.printAt(3, 1, "\xC8" + std::string(7, '\xCD') + "\xBC");
}

int probe(pc::Machine& m) {
  frame(m);
  int row = 5;
  for (;;) {
    pc::Key k = m.getKey();
    if (k == pc::keys::kEsc) return 0;
    if (k.ch == 'b') {
      m.beep();
    } else if (k.ch == 'g') {
      const bool ok = m.screenMode(9) && m.draw("BM0,0 C14 R100 D50");
      m.printAt(25, 1, ok ? "grafica" : "niente grafica");
    } else if (k.ch == 't') {
      m.screenMode(0);
      frame(m);
      row = 5;
    } else {
      m.printAt(row, 1, pc::keyName(k));
      row = row < 24 ? row + 1 : 5;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  std::unique_ptr<pc::Device> device;
  if (argc > 1 && std::string(argv[1]) == "terminal") {
    if (std::unique_ptr<pc::Device> text = pc::openTerminal(&why))
      device = pc::withGraphicsWindow(std::move(text), true);
  } else {
    device = pc::openWindow(true, &why);
  }
  if (!device) {
    std::fprintf(stderr, "window_probe: %s\n", why.c_str());
    return 2;
  }
  int status = 0;
  {
    pc::Pc machine(*device);
    try {
      status = probe(machine);
    } catch (const pc::ProgramExit& e) {
      status = e.status;
    }
  }
  device->restore();
  return status;
}
