// Writes the small hypertext the end-to-end walk of NAVO uses: NAVO.TXT and
// NAVO.IND in the folder given.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/viewer/fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const auto files = viewer_test::buildCardFiles({
      {1, {"/HScheda-Uno/N", "La base.", ":F1=2 D=3 A=4"}},
      {2, {"Scheda-Due", ":R=1"}},
      {3, {"Scheda-Tre", ":S=1 B=5"}},
      {4, {"Scheda-Quattro"}},
      {5, {"Scheda-Cinque"}},
  });
  const std::string dir = argv[1];
  std::ofstream(dir + "/NAVO.TXT", std::ios::binary) << files.text;
  std::ofstream(dir + "/NAVO.IND", std::ios::binary) << files.index;
  return 0;
}
