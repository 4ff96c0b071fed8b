/*
 * Starts a guided lesson on DRAW, or with --try a workbench for typing DRAW strings. main fills in
 * the program's description and hands everything to pc::runProgram, whose result is the exit
 * status.
 */
#include "drawdemo/drawdemo.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  // The null pointer ends the list, as the array is handed on without its length. --mode= keeps
  // its equals sign because the number is joined to it, as in --mode=9.
  static const char* const own[] = {"--try", "--mode=", nullptr};
  static const pc::ProgramInfo info{
      "drawdemo", "[--try [--mode=N]]",
      N_("A guided lesson on the GW-BASIC DRAW graphics language, step by step, in\n"
         "graphics mode 10, 9, 8 or 2, the first the display adapter has (see --adapter).\n"
         "\n"
         "Arguments:\n"
         "  --try            a workbench instead: type DRAW strings and watch them\n"
         "                   drawn, the pen's state above them\n"
         "  --mode=N         with --try: graphics mode N, one the adapter grants\n"
         "\n"
         "Keys of the lesson:\n"
         "  Return           run the step shown\n"
         "  Esc              end the lesson\n"
         "\n"
         "Keys of the workbench:\n"
         "  Return           draw the string typed\n"
         "  Left Right Home End Backspace Del   edit it\n"
         "  Up Down          earlier strings\n"
         "  F1               the DRAW commands and their ranges\n"
         "  F2               save the session as PROVA.BAS, a GW-BASIC program\n"
         "  F3               start afresh, as a mode selection does\n"
         "  Ctrl-L           clear the picture, keeping the pen\n"
         "  Esc              end\n"
         "\n"
         "Exit status: 0, or 2 when the options are wrong or there is no terminal."),
      true, own};
  // The lesson is passed as a function for runProgram to call.
  return pc::runProgram(argc, argv, info, drawdemo::runDrawdemo);
}
