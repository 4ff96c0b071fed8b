#include "drawdemo/drawdemo.h"

#include "platform/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "drawdemo", "",
      "A guided lesson on the DRAW graphics language, step by step: Return shows the\n"
      "next step, Esc ends the lesson. It picks graphics mode 10, 9, 8 or 2, the\n"
      "first the display adapter has (see --adapter).",
      true};
  return pc::runProgram(argc, argv, info, drawdemo::runDrawdemo);
}
