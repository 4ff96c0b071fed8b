// A small program for the end-to-end tests of the devices. Built twice:
// termprobe (full screen, the terminal device) draws the three colour pairs,
// the glyph of every byte and a log of the keys it reads, until 'q';
// consoleprobe (a console tool, the stream device) writes lines, asks for a
// name, scrolls, clears and ends with an unfinished row.
#include <string>

#include "platform/machine.h"
#include "platform/run/program.h"
#include "platform/screen.h"

namespace {

std::string keyCode(pc::Key k) {
  return std::to_string(k.ch) + "," + std::to_string(k.scan);
}

[[maybe_unused]] int runTermProbe(pc::Machine& m, std::string_view) {
  m.cls();
  m.setColor(pc::attr::kNormal);
  m.printAt(1, 1, "normale");
  m.setColor(pc::attr::kInverse);
  m.printAt(1, 11, "inverso");
  m.setColor(pc::attr::kHighlight);
  m.printAt(1, 21, "evidenza");
  m.setColor(pc::attr::kNormal);
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    m.printAt(3 + b / 32, 1 + b % 32, one);
  }
  m.printAt(24, 1, "riga 24");
  m.printAt(25, 1, "riga 25");
  std::string log;
  for (;;) {
    m.locate(11, 1);
    m.showCursor(true);
    pc::Key k = m.getKey();
    m.showCursor(false);
    if (k == pc::Key::character('q')) return 0;
    if (k == pc::Key::character('b')) m.beep();
    m.printAt(12, 1, "tasto: " + pc::keyName(k) + std::string(30, ' '));
    log += keyCode(k) + " ";
    // The log in rows 13-22, 78 columns each, the newest at the end.
    for (int row = 0; row < 10; ++row) {
      std::string part = log.size() > static_cast<size_t>(row * 78)
                             ? log.substr(static_cast<size_t>(row * 78), 78)
                             : std::string();
      m.printAt(13 + row, 1, part + std::string(78 - part.size(), ' '));
    }
  }
}

[[maybe_unused]] int runConsoleProbe(pc::Machine& m, std::string_view tail) {
  m.print("Sonda console");
  if (!tail.empty()) {
    m.print(" ");
    m.print(tail);
  }
  m.newLine();
  m.setColor(pc::attr::kInverse);
  m.print("inverso");
  m.setColor(pc::attr::kNormal);
  m.newLine();
  // One row left empty: it must come out as an empty line.
  m.locate(m.cursorRow() + 1, 1);
  m.print("dopo una riga vuota   ");
  m.newLine();
  m.print("Nome: ");
  std::string name = m.readLine();
  m.print("Letto: [" + name + "]");
  m.newLine();
  for (int i = 1; i <= 30; ++i) {
    m.print("riga" + std::to_string(i));
    m.newLine();
  }
  m.cls();
  m.print("pagina nuova");
  m.newLine();
  m.print("fine");
  return name == "errore" ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef NAVO_CONSOLE_PROBE
  static const pc::ProgramInfo info{"consoleprobe", "[TEXT]",
                                    "A console tool that tests the stream device.", false};
  return pc::runProgram(argc, argv, info, runConsoleProbe);
#else
  static const pc::ProgramInfo info{"termprobe", "",
                                    "A full-screen program that tests the terminal device.", true};
  return pc::runProgram(argc, argv, info, runTermProbe);
#endif
}
