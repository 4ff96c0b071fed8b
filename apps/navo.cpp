// navo [NAME]: browses the hypertext NAME.TXT / NAME.IND (NAVO.TXT and
// NAVO.IND when no name is given). --print, --find and --watch look the
// hypertext up from the shell and follow it while an author edits it.
#include "viewer/navo.h"

#include <cstdint>

#include "authoring/watch.h"
#include "platform/run/program.h"
#include "viewer/find.h"
#include "viewer/print.h"

// Without a mode option runProgram is given viewer::runNavo to run; --print, --find and --watch
// each name another function in the table below.
int main(int argc, char** argv) {
  // The closing values are true, as in the other tools that end with 2 when there is no terminal;
  // null, since no options of its own are listed as drawdemo does; and true, as in keycards, the
  // other tool with --mouse.
  static const pc::ProgramInfo info{
      "navo",
      N_("[--mouse] [NAME]"),
      N_("Browses the card hypertext NAME.TXT with its index NAME.IND.\n"
         "\n"
         "Arguments:\n"
         "  NAME             base name of the card files, a folder part allowed\n"
         "                   (default NAVO); each name is matched exactly, then in\n"
         "                   capitals, then to the one name equal regardless of case\n"
         "\n"
         "Options:\n"
         "  --mouse          in a terminal too, a click on a key's name in the card or\n"
         "                   on the status line acts as that key (a window always\n"
         "                   takes clicks)\n"
         "\n"
         "Looking up from the shell, on standard output (in colour on a terminal):\n"
         "  --print N        card N as the viewer draws it\n"
         "  --find WORDS     one line per card whose shown text holds all the words,\n"
         "                   best first: its number, its title, the line with them;\n"
         "                   small letters and accents do not count (perche also\n"
         "                   finds it accented); several words go in one argument,\n"
         "                   quoted\n"
         "\n"
         "For authors:\n"
         "  --watch          browse as usual; whenever NAME.TXT changes on disk its\n"
         "                   index is written anew and the card shown drawn again\n"
         "                   (card 1 if it is gone); the status line tells when\n"
         "                   cardcheck has findings for the text\n"
         "\n"
         "Keys:\n"
         "  F1..F10, Return, arrows   follow the links the card offers\n"
         "  Home             card 1, the base card\n"
         "  Esc, Tab         back and forward among the cards seen\n"
         "  Alt-F1, Ctrl-G   the help card\n"
         "  Alt-F10, Ctrl-X  quit (the Ctrl keys where the desktop takes the Alt ones)\n"
         "\n"
         "Exit status: 0 after Alt-F10, 1 when the files or card 1 cannot be read,\n"
         "2 when the options are wrong or there is no terminal. --print and --find:\n"
         "0 when something is written, 1 when nothing is found or can be shown, 2\n"
         "when N is no number or WORDS holds no word."),
      true,
      nullptr,
      true};
  // The two numbers bound the words a mode takes. --find takes one or two: navo --find "open file"
  // NAVO looks for two words in NAVO, while without the quotation marks file would be taken as
  // NAME. --print needs its N, and --watch can go without NAME. The flag after them is true for
  // --watch alone, the mode that browses on the screen; the others write to standard output.
  static const pc::ProgramMode modes[] = {
      {"--print", N_("N [NAME]"), 1, SIZE_MAX, false, viewer::runNavoPrint},
      {"--find", N_("WORDS [NAME]"), 1, 2, false, viewer::runNavoFind},
      {"--watch", N_("[NAME]"), 0, SIZE_MAX, true, authoring::runNavoWatch},
  };
  return pc::runProgram(argc, argv, info, viewer::runNavo, modes);
}
