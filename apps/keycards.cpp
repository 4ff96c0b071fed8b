// keycards: the GW-BASIC reference KEYCARDS.TXT / KEYCARDS.IND of the current
// folder, with a keyword search on Alt-F2.
#include "keycards/keycards.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "keycards", "",
      N_("Browses the GW-BASIC reference KEYCARDS.TXT with its index KEYCARDS.IND of\n"
         "the current folder.\n"
         "\n"
         "Arguments: none (any given is ignored).\n"
         "\n"
         "Keys:\n"
         "  F1..F10, Return, arrows   follow the links the card offers\n"
         "  Home             the base menu\n"
         "  Esc, Tab         back and forward among the cards seen\n"
         "  Alt-F2           search a statement by its name or the beginning of it\n"
         "  Alt-F1           the help card\n"
         "  Alt-F10          quit\n"
         "\n"
         "Exit status: 0 after Alt-F10, 1 when the files or card 1 cannot be read,\n"
         "2 when the options are wrong or there is no terminal."),
      true};
  return pc::runProgram(argc, argv, info, keycards::runKeycards);
}
