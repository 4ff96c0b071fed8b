// The viewer engine drawing on a screen of its own that nobody sees, over
// files it borrows: what a viewer would show, for the programs that read it
// instead of showing it (navo --print and --find, keycards --print). Each
// card is drawn as a viewer draws its first card: on a cleared screen, from
// normal colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/pc.h"
#include "viewer/engine.h"

namespace viewer {

class OffscreenViewer {
 public:
  // The files must outlive the viewer. ownFolder: as ViewerConfig's.
  explicit OffscreenViewer(pc::Files& files, std::string ownFolder = {});
  ~OffscreenViewer();
  OffscreenViewer(const OffscreenViewer&) = delete;
  OffscreenViewer& operator=(const OffscreenViewer&) = delete;

  // Opens base.TXT and base.IND as a viewer does at start (from ownFolder
  // when the current folder has no base.TXT): empty, else the
  // viewer's message ("Non trovo il file dati STORIA.TXT").
  std::string open(const std::string& base);
  // The numbers whose index record gives a card, ascending.
  std::vector<int> cardNumbers();
  // Draws card n: empty, else the viewer's message ("La scheda 7 non esiste").
  std::string show(int n);

  // The card drawn last, its keys, its frame and the screen it is drawn on.
  const Card& card() const { return viewer_->card(); }
  const KeySet& keys() const { return viewer_->cardKeys(); }
  const Rect& frame() const { return viewer_->cardRect(); }
  const pc::TextScreen& screen() const { return pc_->screen(); }
  // The colour pair in force once the card is drawn.
  uint8_t colour() { return pc_->color(); }

 private:
  pc::Files& files_;
  pc::NullDevice device_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<Viewer> viewer_;
  bool open_ = false;
};

// The numbers whose record in `index`, the bytes of an index file, gives a
// card, ascending.
std::vector<int> cardNumbersOf(std::string_view index);

// The text a card shows, line by line: the title first, then the other
// shown lines, each without its markup (visibleText).
std::vector<std::string> shownText(const Card& card);

}  // namespace viewer
