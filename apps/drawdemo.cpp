#include "drawdemo/drawdemo.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "drawdemo", "",
      N_("A guided lesson on the GW-BASIC DRAW graphics language, step by step, in\n"
         "graphics mode 10, 9, 8 or 2, the first the display adapter has (see --adapter).\n"
         "\n"
         "Arguments: none.\n"
         "\n"
         "Keys:\n"
         "  Return           run the step shown\n"
         "  Esc              end the lesson\n"
         "\n"
         "Exit status: 0, or 2 when the options are wrong or there is no terminal."),
      true};
  return pc::runProgram(argc, argv, info, drawdemo::runDrawdemo);
}
