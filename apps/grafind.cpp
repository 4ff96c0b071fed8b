#include "grafind/grafind.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  // A console tool: the report goes to the terminal's own screen and stays
  // there; the probe's graphics modes show in the window the Pc opens.
  static const pc::ProgramInfo info{
      "grafind", "",
      N_("Finds the graphics screen modes (1 to 15) that the display adapter grants\n"
         "(see --adapter), measures each by reading pixels, and lists them with their\n"
         "size and a description.\n"
         "\n"
         "Arguments: none.\n"
         "\n"
         "Keys:\n"
         "  Return           end the program\n"
         "\n"
         "Exit status: 0, or 2 when the options are wrong."),
      false};
  return pc::runProgram(argc, argv, info, grafind::runGrafind);
}
