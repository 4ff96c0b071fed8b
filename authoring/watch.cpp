#include "authoring/watch.h"

#include <memory>
#include <utility>

#include "authoring/cardcheck.h"
#include "authoring/hypertext.h"
#include "platform/screen.h"
#include "viewer/navo.h"

namespace authoring {

TextWatch::TextWatch(pc::Files& files, std::string base) : files_(files), base_(std::move(base)) {}

bool TextWatch::changed() {
  std::unique_ptr<pc::File> text = files_.open(base_ + ".TXT", pc::OpenMode::kRead);
  if (!text) return false;
  // One byte past what the tools read tells a text that goes on.
  std::string bytes;
  bool cut = false;
  if (!readUpTo(*text, kLongestText + 1, bytes, cut)) return false;
  if (seen_ && bytes == last_) return false;
  seen_ = true;
  last_ = std::move(bytes);

  Hypertext h;
  std::string error;
  indexFailed_ = false;
  note_.clear();
  if (!loadHypertext(files_, base_, h, error)) {
    indexFailed_ = true;
    note_ = error;
    return true;
  }
  if (!h.indexPresent || h.index != h.freshIndex) note_ = writeIndex(h);
  if (!note_.empty()) {
    indexFailed_ = true;
    return true;
  }
  h.index = h.freshIndex;  // the findings of the index as it now is
  h.indexPresent = true;
  if (const size_t n = checkHypertext(h).size(); n > 0)
    note_ = "Segnalazioni nel testo:" + pc::numberText(static_cast<long>(n)) +
            ", le elenca cardcheck " + base_;
  return true;
}

// The index the indexer writes for this text, where it would write one:
// empty, else why not.
std::string TextWatch::writeIndex(const Hypertext& h) {
  const std::string name = base_ + ".IND";
  // The indexer records no card past the last start its field holds
  // exactly, and reads the text to its end: past what was read here.
  if (h.textCut) return "Testo oltre il byte 16809983: l'indice lo costruisce l'indicizzatore";
  for (const auto& [n, card] : h.cards)
    if (card.start > cards::kLastExactStart)
      return "Scheda" + pc::numberText(n) +
             " oltre il byte 16777216: l'indice non pu\x95 registrarla";
  std::unique_ptr<pc::File> out = files_.open(name, pc::OpenMode::kReplace);
  if (!out) return "Non riesco ad aprire il file indice " + name;
  bool written = out->write(h.freshIndex.data(), h.freshIndex.size());
  written = out->close() && written;
  if (!written) return "Errore di scrittura del file indice " + name;
  return {};
}

bool TextWatch::look(viewer::Viewer& viewer) {
  if (!changed()) return false;
  std::string error = viewer.reload();
  viewer.setNote(indexFailed_ || error.empty() ? note_ : error);
  return true;
}

int runNavoWatch(pc::Machine& machine, const std::vector<std::string>& words) {
  std::string tail;
  for (size_t i = 0; i < words.size(); ++i) tail += (i ? " " : "") + words[i];
  viewer::ViewerConfig config = viewer::navoConfig();
  auto watch = std::make_shared<TextWatch>(machine.files(), viewer::baseNameOf(config, tail));
  // The first look before the files are opened: an index older than the
  // text is brought up to date before any card is drawn from it.
  config.beforeOpen = [watch](viewer::Viewer& v) {
    watch->changed();
    v.setNote(watch->note());
  };
  config.whileWaiting = [watch, ticks = 0](viewer::Viewer& v) mutable {
    if (++ticks < kWatchTicks) return false;
    ticks = 0;
    return watch->look(v);
  };
  return viewer::runViewer(machine, std::move(config), tail);
}

}  // namespace authoring
