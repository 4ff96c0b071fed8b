// cardcheck --graph: the DOT text of a small hypertext that has every kind of
// node and edge, and the program's output and status.
#include "authoring/graph.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cards/scan.h"
#include "platform/memfiles.h"

namespace {

// Lets the texts below be written with bare LF; a CR LF passed in would come out as CR CR LF.
std::string crlf(std::string_view source) {
  std::string out;
  for (char c : source) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Each card brings its own cases. Card 1 links to 2 and to two numbers that have no card, 7 and 0;
// card 2's title needs escaping and its F10 leads back to itself; no link leads to card 3. The
// last bare "@" closes card 3.
const std::string kText = crlf(
    "@ 1\n/HBase/N\n:F1=2 D=7 S=0\n"
    "@ 2\nDue \"tra\" \\N \x18\x01\n:R=1 F10=2\n"
    "@ 3\nSola\n:R=1\n"
    "@\n");

TEST(Graph, NodesWithTitlesEdgesByKeyAndWhatIsWrongMarked) {
  const authoring::Hypertext h = authoring::makeHypertext(
      "STORIA.TXT", "STORIA.IND", kText, cards::indexBytes(cards::scanText(kText).cards), true);
  const std::string dot = authoring::formatGraph(h, authoring::checkHypertext(h));
  // Edges follow a fixed key order, not the written one: card 1 has D before S, yet the ← edge to
  // 0 precedes the → edge to 7. In card 2's label the backslash must be doubled, since Graphviz
  // would replace a lone \N with the node's name.
  EXPECT_EQ(dot,
            "digraph \"STORIA\" {\n"
            "  graph [label=\"STORIA.TXT\", labelloc=t];\n"
            "  node [shape=box, fontname=\"DejaVu Sans Mono\"];\n"
            "  edge [fontname=\"DejaVu Sans Mono\"];\n"
            "  \"1\" [label=\"1: Base\", peripheries=2];\n"
            "  \"2\" [label=\"2: Due \\\"tra\\\" \\\\N ↑☺\"];\n"
            "  \"3\" [label=\"3: Sola\\n(irraggiungibile)\", style=dashed, color=red, "
            "fontcolor=red];\n"
            "  \"0\" [label=\"0 (non esiste)\", style=dashed, color=red, fontcolor=red];\n"
            "  \"7\" [label=\"7 (non esiste)\", style=dashed, color=red, fontcolor=red];\n"
            "  \"1\" -> \"2\" [label=\"F1\"];\n"
            "  \"1\" -> \"0\" [label=\"←\", style=dashed, color=red, fontcolor=red];\n"
            "  \"1\" -> \"7\" [label=\"→\", style=dashed, color=red, fontcolor=red];\n"
            "  \"2\" -> \"2\" [label=\"F10\"];\n"
            "  \"2\" -> \"1\" [label=\"Return\"];\n"
            "  \"3\" -> \"1\" [label=\"Return\"];\n"
            "}\n");
}

TEST(Graph, TheProgramPrintsItWhateverTheFindings) {
  pc::MemoryFiles files;
  const std::string index = cards::indexBytes(cards::scanText(kText).cards);
  files.add("STORIA.TXT", kText);
  files.add("STORIA.IND", index);
  std::ostringstream out, err;
  // Status 0 although the text has findings: drawing the graph succeeds whatever is wrong in it,
  // while the plain check below returns 1 for the same files.
  EXPECT_EQ(authoring::runCardcheck({"--graph", "STORIA"}, files, out, err), 0);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(out.str().rfind("digraph \"STORIA\" {\n", 0), 0u);
  EXPECT_EQ(err.str(), "");
  std::ostringstream plain;
  EXPECT_EQ(authoring::runCardcheck({"STORIA"}, files, plain, err), 1);  // the same findings
  EXPECT_NE(plain.str().find("nessun collegamento porta qui"), std::string::npos);
  std::ostringstream none;
  // A missing hypertext gives 2, apart from the 1 for findings, and no partial graph reaches the
  // output.
  EXPECT_EQ(authoring::runCardcheck({"--graph", "MANCA"}, files, none, err), 2);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
