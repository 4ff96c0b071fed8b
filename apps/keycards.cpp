// keycards: the GW-BASIC reference KEYCARDS.TXT / KEYCARDS.IND of the current
// folder, else of the toolkit's installed hypertexts, with a keyword search
// on Alt-F2; keycards --print NAME writes the card the search finds for NAME
// on standard output.
#include "keycards/keycards.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/run/program.h"

namespace {

// The installed hypertexts' folder, in code page 437. It stands at namespace scope because run and
// the --print lambda get no parameter for it; main fills it before runProgram, and until then it
// is empty.
std::string ownFolder;

// Adapts keycards::runKeycards, which wants the folder as a third argument, to the two-argument
// shape runProgram is given.
int run(pc::Machine& machine, std::string_view tail) {
  return keycards::runKeycards(machine, tail, ownFolder);
}

}  // namespace

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "keycards",
      N_("[--mouse]"),
      N_("Browses the GW-BASIC reference KEYCARDS.TXT with its index KEYCARDS.IND of\n"
         "the current folder; where it has no KEYCARDS.TXT, an installed keycards\n"
         "reads the one installed with it, in <prefix>/share/navo-toolkit.\n"
         "\n"
         "Arguments: none (any given is ignored).\n"
         "\n"
         "Options:\n"
         "  --mouse          in a terminal too, a click on a key's name in the card or\n"
         "                   on the status line acts as that key (a window always\n"
         "                   takes clicks)\n"
         "  --print NAME     write the card that Alt-F2 finds for NAME (the name of a\n"
         "                   statement or its beginning) on standard output, as the\n"
         "                   viewer draws it, in colour on a terminal\n"
         "\n"
         "Keys:\n"
         "  F1..F10, Return, arrows   follow the links the card offers\n"
         "  Home             the base menu\n"
         "  Esc, Tab         back and forward among the cards seen\n"
         "  Alt-F2, Ctrl-W   search a statement by its name or the beginning of it\n"
         "  Alt-F1, Ctrl-G   the help card\n"
         "  Alt-F10, Ctrl-X  quit (the Ctrl keys where the desktop takes the Alt ones)\n"
         "\n"
         "Exit status: 0 after Alt-F10, 1 when the files or card 1 cannot be read,\n"
         "2 when the options are wrong or there is no terminal. --print: 0 when the\n"
         "card is written, 1 when no name matches or the card cannot be shown."),
      true,
      nullptr,
      true};
  // This has to come before runProgram, since run and the lambda read ownFolder when they are
  // called from there. The folder is worked out from the running program's path, not from the
  // current folder.
  ownFolder = pc::utf8ToCp437(pc::installedShareFolder(pc::runningProgramPath()));
  // The numbers are the fewest and the most words the mode takes; SIZE_MAX leaves the upper end
  // open, so all the words given go to the search.
  static const pc::ProgramMode modes[] = {
      {"--print", N_("NAME"), 1, SIZE_MAX, false,
       [](pc::Machine& m, const std::vector<std::string>& words) {
         // The lambda captures nothing, so it can serve as a plain function; ownFolder is
         // reachable all the same, being no local.
         return keycards::runKeycardsPrint(m, words, ownFolder);
       }},
  };
  return pc::runProgram(argc, argv, info, run, modes);
}
