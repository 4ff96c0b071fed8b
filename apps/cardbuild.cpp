// cardbuild: a plain command-line tool; it writes files and lines of text,
// not a PC screen.
#include "authoring/cardbuild.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::HostFiles files;
  return authoring::runCardbuild(args, files, std::cout, std::cerr);
}
