// KEYCARDS: the viewer engine bound to KEYCARDS.TXT / KEYCARDS.IND of the
// current folder (else of the folder installed with the program), with its
// own title, prompt and help card and the keyword search on Alt-F2. The
// command tail is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "viewer/engine.h"

namespace keycards {

// `ownFolder`: where an installed KEYCARDS finds its reference when the
// current folder has none (ViewerConfig::ownFolder), CP437; "" for none.
viewer::ViewerConfig keycardsConfig(std::string ownFolder = {});

int runKeycards(pc::Machine& machine, std::string_view commandTail);
int runKeycards(pc::Machine& machine, std::string_view commandTail, std::string ownFolder);

// keycards --print NAME: the card the Alt-F2 search finds for NAME, typed
// as into its field, written on the console (viewer/print.h). 1 with the
// search's message when no name matches ("Non trovo l'istruzione CIRCOLO").
// The reference is found as the viewer finds it (ownFolder as for runKeycards).
int runKeycardsPrint(pc::Machine& console, const std::vector<std::string>& words,
                     const std::string& ownFolder = {});

}  // namespace keycards
