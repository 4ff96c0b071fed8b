/*
 * Probing and reporting are two passes joined by a Probe: the modes are selected and measured
 * first, then the screen returns to text and the table is printed from the stored figures. A
 * measurement reads whatever mode is on the screen, so it must directly follow its own mode
 * switch.
 */
#include "grafind/grafind.h"

#include <string>

namespace grafind {
namespace {

// Blanks up to column `col`, as the report lines its columns up.
void toColumn(pc::Machine& m, int col) {
  // With the cursor already at or past the column, n is not positive and nothing is printed, not
  // even a separating blank.
  int n = col - m.cursorColumn();
  if (n > 0) m.print(std::string(static_cast<size_t>(n), ' '));
}

}  // namespace

int largestValidCoordinate(const std::function<bool(int)>& valid) {
  int v = 0;
  // v goes up from a valid coordinate and down from an invalid one. With 640 columns it runs 1024,
  // 512, 768, 640, 576, 608, 624, 632, 636, 638, 639.
  for (int d = 1024; d > 0; d /= 2) v += valid(v) ? d : -d;
  // The last step was 1, so v is odd here; when the true answer is even, v stands one above it.
  if (!valid(v)) --v;
  return v;
}

void measureMode(pc::Machine& m, int& maxX, int& maxY) {
  maxX = largestValidCoordinate([&](int x) { return m.pixel(x, 0) != -1; });
  maxY = largestValidCoordinate([&](int y) { return m.pixel(0, y) != -1; });
}

Probe probeModes(pc::Machine& m) {
  Probe p;
  for (int mode = 1; mode <= 15; ++mode) {
    p.available[mode] = m.screenMode(mode);
    if (!p.available[mode]) continue;
    p.anyFound = true;
    measureMode(m, p.maxX[mode], p.maxY[mode]);
  }
  return p;
}

std::string_view describeMode(int mode, int maxX) {
  switch (mode) {
    case 1:
      return "CGA media risoluzione, 4 colori";
    case 2:
      return maxX == 639 ? "CGA alta risoluzione, 2 colori" : "Hercules, 2 colori";
    case 7:
      return "EGA media risoluzione, 16 colori";
    case 8:
      return "EGA alta risoluzione, 16 colori";
    case 9:
      return "EGA alta risoluzione estesa, 4 o 16 colori";
    case 10:
      return "EGA monocromatica, 4 attributi";
    case 11:
      return "VGA monocromatica";
    case 12:
      return "VGA, 16 colori";
    default:
      return "(non conosciuto da Grafind)";
  }
}

void showReport(pc::Machine& m, const Probe& p) {
  m.screenMode(0);
  m.cls();
  m.printAt(2, 10, "- Grafind - Identificatore video - gli sviluppatori NAVO, 2026 -");
  m.newLine();
  m.printAt(3, 10, "- Corso di grafica in GW-BASIC - Edizioni NAVO -");
  m.newLine();
  m.locate(6, 1);
  if (!p.anyFound) {
    m.print("Su questo computer non trovo alcun modo grafico disponibile.");
    m.newLine();
    return;
  }
  m.print("Su questo computer sono disponibili almeno i seguenti modi grafici BASIC:");
  m.newLine();
  m.newLine();
  m.print("  SCREEN    X     Y      Denominazione");
  m.newLine();
  m.newLine();
  for (int mode = 15; mode >= 1; --mode) {
    if (!p.available[mode]) continue;
    toColumn(m, 4);
    m.printNumber(mode);
    toColumn(m, 11);
    // The probe holds the largest coordinate, the table shows a size: 639 is printed as 640.
    m.printNumber(p.maxX[mode] + 1);
    toColumn(m, 17);
    m.printNumber(p.maxY[mode] + 1);
    toColumn(m, 26);
    m.print(describeMode(mode, p.maxX[mode]));
    m.newLine();
  }
}

void promptReturn(pc::Machine& m) {
  // Drops keys typed during the probe, so that an early Return cannot dismiss the report.
  m.flushKeys();
  m.newLine();
  m.print("- Premi Return per continuare: ");
  // Blocks in the device until a key comes: a loop of inkey() would wake
  // every timer tick to find nothing.
  while (m.getKey() != pc::keys::kReturn) {
  }
}

int runGrafind(pc::Machine& m, std::string_view) {
  Probe p = probeModes(m);
  showReport(m, p);
  promptReturn(m);
  m.newLine();
  return 0;
}

}  // namespace grafind
