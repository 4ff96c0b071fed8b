// drawdemo --try: a DRAW workbench beside the lesson. The learner types DRAW
// strings on the bottom row and watches each drawn on Return, with the pen's
// state (point, angle, scale, colour, a B or N left waiting) on the row above
// and, after an illegal function call, the character where it stopped.
//
// Rows 1 to 23 are the picture; row 24 the state, row 25 the string being
// edited. Keys: Left, Right, Home, End, Backspace, Del edit; Return draws;
// Up and Down recall earlier strings; F1 the commands and their ranges;
// F2 saves the session as a GW-BASIC program; F3 starts afresh as a mode
// selection does; Ctrl-L clears the picture and keeps the pen; Esc ends.
//
// Written against pc::Machine alone; the pen is what readDrawState tells. A
// machine that cannot tell it (a module's, which the launcher gives no
// arguments anyway) gets the no-graphics notice.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace drawdemo {

// The program F2 writes, in the current folder.
inline constexpr std::string_view kProgramFile = "PROVA.BAS";
// The longest string the workbench takes: its line in the saved program,
// "65529 DRAW " and the quotes, stays within GW-BASIC's 255 characters.
inline constexpr size_t kMaxDrawString = 240;

// Mode 0: the mode the lesson would choose (10, 9, 8 or 2). Without that
// mode, or the pen, the no-graphics notice and 0; else it ends by endDemo.
int runWorkbench(pc::Machine& m, int mode);

}  // namespace drawdemo
