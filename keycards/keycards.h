// KEYCARDS: the viewer engine bound to KEYCARDS.TXT / KEYCARDS.IND of the
// current folder, with its own title, prompt and help card and the keyword
// search on Alt-F2. The command tail is ignored.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "viewer/engine.h"

namespace keycards {

viewer::ViewerConfig keycardsConfig();

int runKeycards(pc::Machine& machine, std::string_view commandTail);

}  // namespace keycards
