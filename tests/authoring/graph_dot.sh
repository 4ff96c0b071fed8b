# graph_dot.sh CARDCHECK BASE WORK LAYOUT: cardcheck --graph BASE drawn by
# Graphviz (LAYOUT: dot, or sfdp for a hypertext of many links, which dot
# takes minutes over) as SVG holds one node for each node of the graph and
# one edge for each link. Exit 0 passed, 1 failed, 77 skipped (no Graphviz).
set -u
cardcheck=$1 base=$2 work=$3 layout=$4
command -v "$layout" >/dev/null || { echo "no $layout: skipped"; exit 77; }
mkdir -p "$work"
"$cardcheck" --graph "$base" > "$work/graph.dot" || { echo "FAIL: cardcheck --graph"; exit 1; }
"$layout" -Tsvg "$work/graph.dot" > "$work/graph.svg" 2> "$work/dot.log" || {
  echo "FAIL: $layout refused the graph"; cat "$work/dot.log"; exit 1; }
if [ -s "$work/dot.log" ]; then echo "FAIL: $layout warned"; cat "$work/dot.log"; exit 1; fi
cards=$(grep -c '^  "[0-9-]*" \[label=' "$work/graph.dot")
edges=$(grep -c ' -> ' "$work/graph.dot")
nodes=$(grep -c 'class="node"' "$work/graph.svg")
drawn=$(grep -c 'class="edge"' "$work/graph.svg")
echo "$cards nodes, $edges edges in the graph; $nodes and $drawn in the picture"
[ "$cards" -gt 1 ] && [ "$edges" -gt 1 ] && [ "$nodes" = "$cards" ] && [ "$drawn" = "$edges" ] ||
  { echo "FAIL"; exit 1; }
