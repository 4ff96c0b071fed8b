// navo --watch [NAME]: NAVO that follows its text while an author edits it
// in another terminal. When NAME.TXT changes on disk, the hypertext is
// scanned again in memory with the indexer's own scanner (loadHypertext),
// the index is written as the indexer writes it (a new file renamed over
// the old one), and the card on screen is drawn anew in place, card 1 when
// it is gone. A note on the status line, in place of the prompt until the
// next key, says when the text has findings: cardcheck lists them.
#pragma once

#include <string>
#include <vector>

#include "authoring/hypertext.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "viewer/engine.h"

namespace authoring {

class TextWatch {
 public:
  TextWatch(pc::Files& files, std::string base);

  // Reads the text; when it is not what the last look read, brings the
  // index up to date and counts the findings. False when nothing changed,
  // or when the text cannot be read just now (an editor saving it).
  bool changed();
  // What the last change leaves to tell, for the status line (CP437): the
  // index could not be written, or the text has findings; empty for nothing.
  const std::string& note() const { return note_; }

  // changed(), and then the viewer's card drawn anew and the note set.
  // True when it drew.
  bool look(viewer::Viewer& viewer);

 private:
  std::string writeIndex(const Hypertext& h);

  pc::Files& files_;
  std::string base_;
  std::string last_;  // the text as the last look read it
  bool seen_ = false;
  bool indexFailed_ = false;
  std::string note_;
};

// Timer ticks between two looks at the text: about a quarter of a second.
constexpr int kWatchTicks = 5;

int runNavoWatch(pc::Machine& machine, const std::vector<std::string>& words);

}  // namespace authoring
