// KEYCARDS's keyword search (Alt-F2): a 30-column input field on the status
// line, then three tries over the KeywordTable: the name as typed, the
// function of that name, the first name met that begins with it.
#pragma once

#include <string>
#include <string_view>

#include "keycards/keywords.h"
#include "platform/machine.h"
#include "viewer/engine.h"

namespace keycards {

// The columns of the field, and so the longest text searched.
constexpr int kFieldLength = 30;

// Capitals, the blank, "$", "#", "(" and ")".
bool isSearchCharacter(uint8_t c);

// Reads up to `max` search characters in a field of `max` columns at the
// cursor, in inverse colours; small letters become capitals, Backspace
// takes the last one back, every other key beeps. Keys typed ahead are
// taken in turn. On Return the field shows the text in normal colours.
std::string readKeywordText(pc::Machine& machine, int max);

// The text the field holds once `typed` is typed into it: small letters as
// capitals, every other character that is no search character refused, at
// most `max` characters. keycards --print takes its NAME so.
std::string fieldText(std::string_view typed, int max);

// The three tries for a typed text: as typed, with "()" appended, as the
// beginning of a name. The position in the table, 0 for none.
int lookupKeyword(const KeywordTable& table, const std::string& text);

// The card the three tries lead to for a text; 0, with the search's message
// in `message` ("Non trovo l'istruzione CIRCOLO"), when no name matches.
int keywordCard(const KeywordTable& table, const std::string& text, std::string& message);

// The Alt-F2 search: to the card found, recorded; Return on an empty field
// stays where the run is.
viewer::Step searchKeyword(viewer::Viewer& viewer, const KeywordTable& table);

}  // namespace keycards
