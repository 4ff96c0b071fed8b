// navo [NAME]: browses the hypertext NAME.TXT / NAME.IND (NAVO.TXT and
// NAVO.IND when no name is given).
#include "viewer/navo.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "navo", N_("[NAME]"),
      N_("Browses the card hypertext NAME.TXT with its index NAME.IND.\n"
         "\n"
         "Arguments:\n"
         "  NAME             base name of the card files, a folder part allowed\n"
         "                   (default NAVO); each name is matched exactly, then in\n"
         "                   capitals, then to the one name equal regardless of case\n"
         "\n"
         "Keys:\n"
         "  F1..F10, Return, arrows   follow the links the card offers\n"
         "  Home             card 1, the base card\n"
         "  Esc, Tab         back and forward among the cards seen\n"
         "  Alt-F1, Ctrl-G   the help card\n"
         "  Alt-F10, Ctrl-X  quit (the Ctrl keys where the desktop takes the Alt ones)\n"
         "\n"
         "Exit status: 0 after Alt-F10, 1 when the files or card 1 cannot be read,\n"
         "2 when the options are wrong or there is no terminal."),
      true};
  return pc::runProgram(argc, argv, info, viewer::runNavo);
}
