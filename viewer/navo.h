// NAVO: the general hypertext viewer, the engine with NAVO's title, prompt
// and help card, reading NAME.TXT and NAME.IND for the NAME on its command
// line (NAVO when none is given).
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "viewer/engine.h"

namespace viewer {

ViewerConfig navoConfig();

int runNavo(pc::Machine& machine, std::string_view commandTail);

}  // namespace viewer
