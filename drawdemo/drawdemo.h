// drawdemo: a guided lesson on the DRAW language. It selects the best
// graphics mode it can get (10, 9, 8, then 2), then runs 23 fixed steps, each
// a caption on row 22, the statement on row 24 and, after Return, the drawing
// in rows 1 to 21. Esc at any wait ends the lesson in text mode. Without a
// graphics mode it says so in text mode and waits for Return.
//
// Written against pc::Machine alone; the DRAW state (point, angle, scale,
// colour) carried from step to step is the machine's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace drawdemo {

// The whole program. The lesson reads no arguments; "--try" runs the DRAW
// workbench instead (workbench.h), in the mode "--mode=N" names if given.
// Ends by pc::endProgram(0), or returns 0 after the no-graphics notice.
int runDrawdemo(pc::Machine& m, std::string_view commandTail);

// The lesson's routines, exposed for tests and the workbench.
// Empties the keyboard, then selects the first of `modes` that exists (the
// lesson's 10, 9, 8, 2 unless told); the mode selected, 0 for none.
int bestGraphicsMode(pc::Machine& m, std::initializer_list<int> modes = {10, 9, 8, 2});
// Without a graphics mode: says so in text mode and waits for Return alone.
void noGraphicsNotice(pc::Machine& m);
void showCaption(pc::Machine& m, std::string_view text);
// Writes the statement, then waits: Return goes on, Esc calls endDemo, any
// other key beeps.
void showStatement(pc::Machine& m, std::string_view text);
[[noreturn]] void endDemo(pc::Machine& m);
// n blanks, none for n <= 0.
std::string blanks(int n);

// The equilateral triangle drawn by the later steps.
inline constexpr std::string_view kTriangle = "TA0 R50 TA120 R50 TA240 R50 TA0";

}  // namespace drawdemo
