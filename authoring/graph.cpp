/*
 * Writes a hypertext as DOT text, taking unreachable cards from the findings and everything else
 * from the cards as the viewer engine loads them. One pass over the card numbers shows each card
 * in a shared renderer, writes its node and gathers its links. Link targets with no card are
 * collected on the way and get their nodes after the pass, with the edges last.
 */
#include "authoring/graph.h"

#include <map>
#include <set>

#include "platform/screen.h"
#include "viewer/card.h"

namespace authoring {

namespace {

// A DOT string: quotes and backslashes escaped, so a title is shown as it
// is, "\N" or "\l" included. glyphText leaves no control byte in it.
// `then`, in DOT's own escapes ("\\n" a line break), follows as it is.
std::string dotString(std::string_view utf8, std::string_view then = "") {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + std::string(then) + "\"";
}

// Node statements and both ends of an edge use this same spelling, so an edge can name a card
// whose node is written later.
std::string node(int n) {
  return "\"" + std::to_string(n) + "\"";
}

// "  Navi " gives "Navi"; a title of spaces alone gives an empty string, not a substr from npos,
// which would throw.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string formatGraph(const Hypertext& h, const std::vector<Finding>& findings) {
  std::set<int> unreachable;
  for (const Finding& f : findings)
    if (f.kind == "unreachable") unreachable.insert(f.card);

  std::string name = h.textName;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  std::string out = "digraph " + dotString(escapedText(name)) + " {\n";
  out += "  graph [label=" + dotString(escapedText(h.textName)) + ", labelloc=t];\n";
  out += "  node [shape=box, fontname=\"DejaVu Sans Mono\"];\n";
  out += "  edge [fontname=\"DejaVu Sans Mono\"];\n";

  const std::vector<int> numbers = cardNumbers(h);
  const std::set<int> present(numbers.begin(), numbers.end());
  // Kept apart from `out` so that all node statements come before the edges.
  std::string edges;
  std::set<int> missing;  // targets with no card
  CardRenderer renderer(h);
  for (int n : numbers) {
    std::string attributes;
    // The renderer holds one card at a time: its lines, keys and targets below belong to card n
    // only after show(n) has succeeded. A card that fails gets a node but no links.
    const bool readable = renderer.show(n).empty();
    if (!readable) {
      attributes = "label=" + dotString(std::to_string(n) + " (illeggibile)") + ", style=dotted";
    } else {
      const auto& lines = renderer.card().lines;
      const std::string title = lines.empty() ? "" : trimmed(viewer::visibleText(lines[0]));
      attributes = "label=" + dotString(std::to_string(n) + ": " + glyphText(title),
                                        unreachable.count(n) ? "\\n(irraggiungibile)" : "");
      if (unreachable.count(n)) attributes += ", style=dashed, color=red, fontcolor=red";
      for (int k = 0; k < viewer::kLinkKindCount; ++k) {
        const viewer::LinkKind& kind = viewer::kLinkKinds[static_cast<size_t>(k)];
        if (!viewer::contains(renderer.keys(), kind.key)) continue;
        const int target = renderer.target(k);
        const bool dead = !present.count(target);
        // A set, so several links to the same absent card lead to one shared node.
        if (dead) missing.insert(target);
        edges += "  " + node(n) + " -> " + node(target) +
                 " [label=" + dotString(glyphText(kind.keyName)) +
                 (dead ? ", style=dashed, color=red, fontcolor=red" : "") + "];\n";
      }
    }
    if (n == 1) attributes += ", peripheries=2";
    out += "  " + node(n) + " [" + attributes + "];\n";
  }
  for (int t : missing)
    out += "  " + node(t) + " [label=" + dotString(std::to_string(t) + " (non esiste)") +
           ", style=dashed, color=red, fontcolor=red];\n";
  return out + edges + "}\n";
}

}  // namespace authoring
