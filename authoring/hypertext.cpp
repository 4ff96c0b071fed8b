#include "authoring/hypertext.h"

#include <algorithm>
#include <filesystem>

#include "cards/cardfile.h"

namespace authoring {

namespace {

constexpr char kTextInMemory[] = "CARDS.TXT";
constexpr char kIndexInMemory[] = "CARDS.IND";

// The whole file; false when a read fails.
bool readAll(pc::File& file, std::string& out) {
  out.clear();
  char block[65536];
  for (uint64_t at = 0;;) {
    int64_t got = file.readAt(at, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(block, static_cast<size_t>(got));
    at += static_cast<uint64_t>(got);
  }
}

}  // namespace

Hypertext makeHypertext(std::string textName, std::string indexName, std::string text,
                        std::string index, bool indexPresent) {
  Hypertext h;
  h.textName = std::move(textName);
  h.indexName = std::move(indexName);
  h.text = std::move(text);
  h.index = std::move(index);
  h.indexPresent = indexPresent;
  h.scan = cards::scanText(h.text);
  h.freshIndex = cards::indexBytes(h.scan.cards);
  for (const cards::ScannedCard& c : h.scan.cards) h.cards[static_cast<int>(c.number)] = c;
  return h;
}

bool loadHypertext(pc::Files& files, std::string_view base, Hypertext& out, std::string& error) {
  std::string textName = std::string(base) + ".TXT";
  std::string indexName = std::string(base) + ".IND";
  std::string text, index;
  std::unique_ptr<pc::File> t = files.open(textName, pc::OpenMode::kRead);
  if (!t || !readAll(*t, text)) {
    error = "Non riesco a leggere il file dati " + textName;
    return false;
  }
  bool indexPresent = false;
  if (std::unique_ptr<pc::File> i = files.open(indexName, pc::OpenMode::kRead)) {
    if (!readAll(*i, index)) {
      error = "Non riesco a leggere il file indice " + indexName;
      return false;
    }
    indexPresent = true;
  } else {
    // Missing is fine; there but unopenable (a folder, no right) is not.
    std::error_code ec;
    if (std::filesystem::exists(pc::hostPath(indexName), ec)) {
      error = "Non riesco a leggere il file indice " + indexName;
      return false;
    }
  }
  out = makeHypertext(textName, indexName, std::move(text), std::move(index), indexPresent);
  return true;
}

std::vector<int> cardNumbers(const Hypertext& h) {
  std::vector<int> numbers;
  MemoryFile index(h.freshIndex);
  const int records = static_cast<int>(h.freshIndex.size() / cards::kIndexRecordSize);
  for (int n = 1; n <= records; ++n) {
    cards::IndexRecord r;
    if (cards::readIndexRecord(index, n, r) && r.startOffset() != 0) numbers.push_back(n);
  }
  return numbers;
}

CardRenderer::CardRenderer(const Hypertext& h) {
  auto files = std::make_unique<MemoryFiles>();
  files->add(kTextInMemory, h.text);
  files->add(kIndexInMemory, h.freshIndex);
  pc_ = std::make_unique<pc::Pc>(device_, std::move(files));
  viewer_ = std::make_unique<viewer::Viewer>(*pc_, viewer::ViewerConfig{});
  // An empty text or index is "no file" to the viewer: it holds no card.
  open_ = viewer_->openCardFiles("CARDS");
}

std::string CardRenderer::show(int n) {
  if (!open_) return "La scheda" + pc::numberText(n) + " non esiste";
  pc_->setColor(pc::attr::kNormal);
  pc_->cls();
  return viewer_->showCard(n);
}

}  // namespace authoring
