/*
 * Runs the viewer engine against a null device, so that cards are laid out in memory and read back
 * from there. open must succeed before cardNumbers or show has anything to give, and card, keys,
 * frame and screen then describe the last card drawn. The engine's start-up and key loop are not
 * used.
 */
#include "viewer/offscreen.h"

#include "cards/cardfile.h"
#include "platform/memfiles.h"

namespace viewer {

namespace {

// The viewer's Pc owns its files; these lead to the ones borrowed.
class BorrowedFiles : public pc::Files {
 public:
  explicit BorrowedFiles(pc::Files& files) : f_(files) {}
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    return f_.open(name, mode);
  }
  bool rename(std::string_view from, std::string_view to) override { return f_.rename(from, to); }
  bool remove(std::string_view name) override { return f_.remove(name); }
  std::optional<pc::FileId> idOf(std::string_view name) override { return f_.idOf(name); }
  bool makeFolders(std::string_view name) override { return f_.makeFolders(name); }
  bool list(std::string_view pattern, std::vector<pc::DirEntry>& out) override {
    return f_.list(pattern, out);
  }
  int64_t freeBytes() override { return f_.freeBytes(); }

 private:
  pc::Files& f_;
};

}  // namespace

OffscreenViewer::OffscreenViewer(pc::Files& files, std::string ownFolder) : files_(files) {
  // The viewer keeps a reference to this Pc, so it is made first; the member order also destroys
  // the viewer before it.
  pc_ = std::make_unique<pc::Pc>(device_, std::make_unique<BorrowedFiles>(files));
  ViewerConfig config;
  config.ownFolder = std::move(ownFolder);
  viewer_ = std::make_unique<Viewer>(*pc_, config);
}

OffscreenViewer::~OffscreenViewer() = default;

std::string OffscreenViewer::open(const std::string& base) {
  open_ = viewer_->openOwnCardFiles(base);
  return viewer_->errorText();
}

std::vector<int> OffscreenViewer::cardNumbers() {
  if (!open_) return {};
  // Card numbers are 16-bit: no record past the 32767th names one. The
  // records are read in one go, as the index is small.
  std::unique_ptr<pc::File> index = files_.open(viewer_->indexFileName(), pc::OpenMode::kRead);
  std::string bytes(static_cast<size_t>(32767 * cards::kIndexRecordSize), '\0');
  int64_t got = 0;
  // A read may return fewer bytes than asked for, so it goes on until the buffer is full or a read
  // gives nothing. An index that did not open leaves got at 0 and yields no numbers.
  while (index && got < static_cast<int64_t>(bytes.size())) {
    const int64_t n = index->readAt(static_cast<uint64_t>(got), bytes.data() + got,
                                    bytes.size() - static_cast<size_t>(got));
    if (n <= 0) break;
    got += n;
  }
  bytes.resize(static_cast<size_t>(got));
  return cardNumbersOf(bytes);
}

// A failed load has already cleared the screen while card() still gives the earlier card, so check
// the result before reading either.
std::string OffscreenViewer::show(int n) {
  if (!open_) return viewer_->errorText();
  pc_->setColor(pc::attr::kNormal);
  pc_->cls();
  return viewer_->showCard(n);
}

// A record's place is its card number, and a start offset of 0 means no card: with offsets 90, 0
// and 400 the result is 1 and 3. A partial record at the end is dropped by the division.
std::vector<int> cardNumbersOf(std::string_view index) {
  std::vector<int> numbers;
  pc::MemoryFile records(index);
  const auto count = static_cast<int>(index.size() / cards::kIndexRecordSize);
  for (int n = 1; n <= count; ++n) {
    cards::IndexRecord r;
    if (cards::readIndexRecord(records, n, r) && r.startOffset() != 0) numbers.push_back(n);
  }
  return numbers;
}

std::vector<std::string> shownText(const Card& card) {
  std::vector<std::string> lines;
  for (int i = 0; i < card.shownLines && i < static_cast<int>(card.lines.size()); ++i)
    lines.push_back(visibleText(card.lines[static_cast<size_t>(i)]));
  return lines;
}

}  // namespace viewer
