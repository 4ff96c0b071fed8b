// navo --print N [NAME] and keycards --print NAME: one card written on the
// console as the viewer draws it, so a question is answered without leaving
// the shell. The console (the stream device) shows the rows in colour on a
// terminal and as plain UTF-8 lines into a pipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace viewer {

// Writes card n of base.TXT / base.IND at the console's cursor: one line per
// row of the card's frame, from the frame's left column, each cell in the
// colours the viewer gives it. 0 when the card is written; otherwise the
// viewer's message on a line of its own ("La scheda 7 non esiste", "Non
// trovo il file dati STORIA.TXT") and 1. ownFolder: as ViewerConfig's.
int printCard(pc::Machine& console, const std::string& base, int n,
              const std::string& ownFolder = {});

// A card number as typed: an optional sign and decimal digits. False for
// anything else, and for a number too large to be a card's.
bool parseCardNumber(std::string_view word, int& n);

// navo --print N [NAME]: words are N, then the base name's words (NAVO when
// there are none). 2, with a message, when N is not a number.
int runNavoPrint(pc::Machine& console, const std::vector<std::string>& words);

}  // namespace viewer
