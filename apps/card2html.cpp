// card2html: a plain command-line tool; it writes files, not a PC screen.
#include "authoring/card2html.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::HostFiles files;
  return authoring::runCard2html(args, files, std::cout, std::cerr);
}
