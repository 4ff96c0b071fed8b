// Runs the indexer in a folder on a scripted machine and keeps what it
// wrote: every row as the cursor left it (so nothing is lost to scrolling),
// the final screen, the beeps, the result and the index file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "tests/support/tempdir.h"

namespace indexer_test {

struct Outcome {
  int status = -1;
  bool scriptEnded = false;  // the indexer waited for a key the script did not give
  std::vector<std::string> rows;
  pc::TextScreen screen;
  int beeps = 0;
  // The "- ... -" rows, without their dashes.
  std::vector<std::string> messages() const;
};

using Script = std::function<void(pc::ScriptedDevice&)>;

Outcome runIndexerIn(const std::string& folder, std::string_view tail, const Script& script = {},
                     std::unique_ptr<pc::Files> files = nullptr);

// Index bytes from (card, start, length) triples: the oracle for expected files.
struct Rec {
  int card;
  double start;
  int length;
};
std::string indexOf(std::initializer_list<Rec> recs);

std::string hex(std::string_view bytes);

}  // namespace indexer_test
