// cardcheck: lints a card hypertext the way the viewers will read it. The
// cards are read and drawn by the viewer engine (see hypertext.h); the
// findings say, for a card and its line, what a reader would miss: links to
// cards that do not exist, cards no link reaches, lines that are lost,
// hidden or cut, markup that shows nothing, colours left in force, and an
// index that no longer matches the text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/hypertext.h"

namespace authoring {

struct Finding {
  int card = 0;             // 0: the hypertext as a whole
  int line = 0;             // line of the card from 1 (the title); 0: the card as a whole
  int64_t fileLine = 0;     // line of the text file from 1; 0 when none applies
  bool aboutIndex = false;  // a fault of the index file rather than of the text
  std::string kind;         // a fixed English name, for tools: "link-missing", ...
  std::string message;      // Italian, CP437
  int target = 0;           // the card a link leads to (link findings)
  // A finding that repeats (a flawed line, an unknown code, a number written
  // again) is listed once per card, at its first place, with how many it
  // stands for; the message says it too.
  int64_t count = 1;
};

struct CheckOptions {
  bool verbose = false;  // also report comments (link lines with no label)
};

// Every finding, by card (0 first), then line, then in the order found.
std::vector<Finding> checkHypertext(const Hypertext& h, const CheckOptions& options = {});

// One line per finding, "NAVO.TXT:145: scheda 12, riga 3: ...", UTF-8 that
// a terminal shows as it is: control bytes of the file name as "\xNN", of
// the cards as their glyphs (see glyphText).
std::string formatPlain(const Hypertext& h, const std::vector<Finding>& findings);
// A JSON array of objects, one per line, UTF-8; every control byte as a
// \u escape, a card's byte 0x1B as "\u001b".
std::string formatJson(const Hypertext& h, const std::vector<Finding>& findings);

// The program: arguments as main gets them, without the program name.
// 0 clean, 1 findings, 2 the files cannot be read (or a wrong command line).
int runCardcheck(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err);

}  // namespace authoring
