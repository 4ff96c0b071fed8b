// navo [NAME]: browses the hypertext NAME.TXT / NAME.IND (NAVO.TXT and
// NAVO.IND when no name is given).
#include "viewer/navo.h"

#include "platform/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "navo", "[NAME]",
      "Browses the hypertext NAME.TXT with its index NAME.IND (default NAME: NAVO).\n"
      "Keys: F1..F10, Return and the arrows follow the card's links; Home goes to\n"
      "card 1; Esc and Tab go back and forward among the cards seen; Alt-F1 shows\n"
      "the help card; Alt-F10 quits.\n",
      true};
  return pc::runProgram(argc, argv, info, viewer::runNavo);
}
