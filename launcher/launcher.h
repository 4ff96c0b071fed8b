// The launcher: takes a module name from its command tail, hands it to the
// run service and reports, with one message each, a missing name or a
// module that cannot be started. When the module starts it takes the
// launcher's place: the program then ends with the module's exit status
// (pc::ProgramExit) and the launcher's own steps are not reached again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/runservice.h"
#include "platform/machine.h"

namespace launcher {

// Exit status after an error message.
constexpr int kErrorStatus = 1;

// Capitals as the launcher makes them: a-z, and the code page 437 letters
// with an upper-case form of their own among ä ö ü é ñ å ç; other bytes stay.
std::string capitals(std::string_view cp437);

// The name the tail gives: leading blanks removed, in capitals, at most 12
// characters. Trailing blanks are part of it.
std::string moduleName(std::string_view commandTail);

// Clears the screen, beeps, writes the text and " -" on row 2, then waits
// for Return.
void showLaunchError(pc::Machine& machine, std::string_view text);
// Drops the keys waiting, writes "   (premi Return)" and beeps at every key
// but Return.
void waitForReturn(pc::Machine& machine);

int runLauncher(Screens& screens, std::string_view commandTail,
                const std::vector<std::string>& moduleFolders);
// On one machine, looking for modules in the current folder only.
int runLauncher(pc::Machine& machine, std::string_view commandTail);

}  // namespace launcher
