// Checks a built hypertext (its .TXT and .IND) against the rules of the card
// format, reading every card with the viewer engine's own loadCard,
// measureCard and parseLinks: the stretch its index record gives, cut into
// lines, the shown lines, the links found after them.
//
// Findings are readable sentences, one per fault, e.g.
//   "card 12: link F3= leads to card 99, which does not exist"
// An empty list means the hypertext keeps every rule checked: links lead to
// cards that exist, every card is reachable from card 1, at most 16 shown
// lines of at most 75 visible columns, at most 35 lines, no line over 255
// characters, normal colours in force at the end of every card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

std::vector<std::string> checkHypertext(std::string_view text, std::string_view index);
// The same on files; a file that cannot be read is a finding.
std::vector<std::string> checkHypertextFiles(const std::string& textPath,
                                             const std::string& indexPath);

// Visible columns of a line as the viewers measure it: "/I" "/H" "/N" and a
// "/" before any other character count 0; "/A" "/B" "/S" "/D" "//" count 1.
int visibleWidth(std::string_view line);

}  // namespace testing_support
