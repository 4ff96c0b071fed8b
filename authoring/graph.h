// cardcheck --graph: the links of a hypertext as a Graphviz graph, to be
// drawn with `cardcheck --graph STORIA | dot -Tsvg > storia.svg`. Every card
// the viewer can read is a node with its number and title; each of its
// links an edge labelled by its key (F1, Return, the arrows); card 1, the
// base, has a double border; cards no link reaches from card 1 are drawn
// dashed in red, and so are links to cards that do not exist, each to a
// node of its own.
#pragma once

#include <string>
#include <vector>

#include "authoring/cardcheck.h"
#include "authoring/hypertext.h"

namespace authoring {

// The graph in the DOT language, UTF-8. The findings say which cards are
// unreachable ("unreachable"), as cardcheck finds them.
std::string formatGraph(const Hypertext& h, const std::vector<Finding>& findings);

}  // namespace authoring
