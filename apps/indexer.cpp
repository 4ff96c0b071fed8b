/*
 * Builds a card text file's index from the command line: main describes the program and passes the
 * indexer's function to pc::runProgram, which returns the exit status.
 */
#include "indexer/indexer.h"

#include "platform/run/program.h"

int main(int argc, char** argv) {
  // Static storage keeps the description valid until the process ends, for any pointer kept to it.
  static const pc::ProgramInfo info{
      "indexer", N_("[NAME]"),
      N_("Builds the card index file NAME.IND of the card text file NAME.TXT, reporting\n"
         "every card found.\n"
         "\n"
         "Arguments:\n"
         "  NAME             the card text file (\".TXT\" added when it has no \".\"); without\n"
         "                   it the program asks, and DIR at the prompt lists the .TXT files\n"
         "\n"
         "Keys at the prompt: Return ends the name (an empty one ends the program),\n"
         "Backspace deletes the last character, Esc the whole name.\n"
         "\n"
         "Exit status: 0 when no failure was reported, 1 otherwise, 2 when the options\n"
         "are wrong."),
      false};
  return pc::runProgram(argc, argv, info, indexer::runIndexer);
}
