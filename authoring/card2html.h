// card2html: publishes a card hypertext as static web pages. Each card is
// drawn by the viewer engine (see hypertext.h) and its frame turned cell by
// cell into HTML: code page 437 glyphs as UTF-8, one span per run of equal
// colours (CSS classes of the 16 PC colours), so the page shows what the PC
// screen shows. The card's links follow as real links, each bound to its
// key by a few lines of plain script (F1-F10, the arrows, Return, Home; Esc
// and Tab go back and forward in the browser's history); without the script
// the links still work.
//
// Files written in the output folder, whatever the cards say, each as a new
// file renamed over its name (pc::OpenMode::kReplace):
//   card-N.html      one per card
//   index.html       every card with its title, and a box that searches
//                    the cards' shown text as navo --find does
//   search.js        what that box searches, and its script
//   keywords.html    the KEYCARDS keyword table (for the KEYCARDS hypertext)
//   style.css        the one stylesheet
//   .card2html-files the names above that this run wrote, last: the next
//                    run removes the ones it no longer writes, and nothing
//                    that no run recorded
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/hypertext.h"
#include "platform/screen.h"

namespace authoring {

// &, <, >, " and ' as character references.
std::string htmlEscape(std::string_view utf8);

// Rows top to bottom of the screen, columns 1 to 80, as HTML lines: blanks
// of normal colours at the end of a row left out, every other run of equal
// attributes a <span class="fX bY">, normal colours without a span.
std::string cellsToHtml(const pc::TextScreen& screen, int top, int bottom);

struct SiteOptions {
  std::string name;       // shown in page titles (UTF-8), e.g. "NAVO"
  bool keywords = false;  // add keywords.html (the KEYCARDS table)
};

// File name -> contents, for every file of the site.
using Site = std::map<std::string, std::string>;
// Cards the viewer cannot read are left out, each with a warning (UTF-8).
Site buildSite(const Hypertext& h, const SiteOptions& options, std::vector<std::string>& warnings);

// The program: arguments as main gets them, without the program name.
// 0 done, 1 done with cards the viewer cannot read left out, 2 not done
// (the files cannot be read, the folder cannot be written, or a wrong
// command line). A stale index is only a warning: the cards are read where
// the text has them, so the pages are right.
int runCard2html(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err);

}  // namespace authoring
