// keycards: the GW-BASIC reference KEYCARDS.TXT / KEYCARDS.IND of the current
// folder, with a keyword search on Alt-F2.
#include "keycards/keycards.h"

#include "platform/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "keycards", "",
      "Browses the GW-BASIC reference KEYCARDS.TXT with its index KEYCARDS.IND in\n"
      "the current folder; any argument is ignored.\n"
      "Keys: F1..F10, Return and the arrows follow the card's links; Home goes to\n"
      "the base menu; Esc and Tab go back and forward among the cards seen;\n"
      "Alt-F2 searches a statement by its name or the beginning of it; Alt-F1\n"
      "shows the help card; Alt-F10 quits.\n",
      true};
  return pc::runProgram(argc, argv, info, keycards::runKeycards);
}
