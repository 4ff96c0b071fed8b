// An authoring tool run as its program is, on the host's files: the exit
// status and what it wrote on each stream.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tool_run {

struct Outcome {
  int status;
  std::string out, err;
};

// runCardcheck, runCard2html, runCardbuild.
using Tool = int (*)(const std::vector<std::string>&, pc::Files&, std::ostream&, std::ostream&);

inline Outcome run(Tool tool, const std::vector<std::string>& args) {
  pc::HostFiles files;
  std::ostringstream out, err;
  const int status = tool(args, files, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace tool_run
