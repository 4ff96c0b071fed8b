// The test suite's check of a built hypertext (its .TXT and .IND): cardcheck's
// own checker (authoring/cardcheck.h), so the suite and the authors apply
// one set of rules, read with the viewer engine's own code.
//
// Findings come as short stable lines, "card 12 line 3: link-missing", the
// card and line left out where they do not apply ("card 3: unreachable",
// "no-card-1"). An empty list means the hypertext is clean. Comments (link
// lines with no label) are not findings here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

std::vector<std::string> checkHypertext(std::string_view text, std::string_view index);
// The same on files; a text file that cannot be read is a finding
// ("cannot read ..."); a missing index is checked as the indexer would write it.
std::vector<std::string> checkHypertextFiles(const std::string& textPath,
                                             const std::string& indexPath);

// Visible columns of a line as the viewers measure it.
int visibleWidth(std::string_view line);

}  // namespace testing_support
