// Grafind: finds which graphics modes (1 to 15) the display adapter grants,
// measures each by reading pixels, and reports them as a table in text mode,
// highest mode first. A console tool: the report stays on the terminal after
// Return.
//
// Written against pc::Machine alone.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/machine.h"

namespace grafind {

// What the probe found, by mode number (index 0 unused).
struct Probe {
  std::array<bool, 16> available{};
  std::array<int, 16> maxX{};  // largest pixel column the pixel read accepts
  std::array<int, 16> maxY{};  // largest pixel row
  bool anyFound = false;
};

// The whole program: no arguments are read. Returns 0 after Return.
int runGrafind(pc::Machine& m, std::string_view commandTail);

// Selects modes 1 to 15 in order and measures each one granted.
Probe probeModes(pc::Machine& m);
// With the mode on the screen: the largest valid column and row, found by
// halving (eleven reads each, then one to correct). Screens of 1 to 2048
// pixels come out exact; a larger one as 2047 (2048 wide).
void measureMode(pc::Machine& m, int& maxX, int& maxY);
// The halving behind measureMode: the largest coordinate for which `valid`
// holds, from eleven reads of 1024, 512, ... 1 and a last one to correct.
int largestValidCoordinate(const std::function<bool(int)>& valid);
// The description of mode `mode` measured `maxX` + 1 pixels wide.
std::string_view describeMode(int mode, int maxX);
// Text mode, then the report of `probe`.
void showReport(pc::Machine& m, const Probe& probe);
// Empties the keyboard, leaves an empty line, asks for Return and waits for
// it; every other key is ignored without a beep.
void promptReturn(pc::Machine& m);

}  // namespace grafind
