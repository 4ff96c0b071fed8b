// cardcheck: a plain command-line tool. It writes lines of any length to
// standard output (JSON among them), so it needs no PC screen.
#include "authoring/cardcheck.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::HostFiles files;
  return authoring::runCardcheck(args, files, std::cout, std::cerr);
}
