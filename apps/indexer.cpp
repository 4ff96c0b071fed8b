#include "indexer/indexer.h"

#include "platform/program.h"

int main(int argc, char** argv) {
  static const pc::ProgramInfo info{
      "indexer", "[NAME]",
      "Builds the card index file (NAME.IND) of a card text file (NAME.TXT), reporting\n"
      "every card found. Without NAME it asks for one; DIR at the prompt lists the\n"
      ".TXT files. Exits with status 0 when no failure was reported, 1 otherwise.",
      false};
  return pc::runProgram(argc, argv, info, indexer::runIndexer);
}
