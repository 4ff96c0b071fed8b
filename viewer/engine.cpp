/*
 * Runs the card viewer: it opens a text file and its index, draws one card at a time and turns
 * keys into moves between cards. run() calls start(), then navigationPass() until a pass returns
 * false, then finish(). Each pass waits for a key, has stepFor() turn it into a Step, and calls
 * showCard() when wantedCard_ differs from shownCard_. A shownCard_ of 0 means that no numbered
 * card is on screen, so the next pass draws the wanted one. showCard() reads through text_ and
 * index_, so the files must be open before it is called.
 */
#include "viewer/engine.h"

#include <utility>

#include "platform/screen.h"

namespace viewer {

namespace {

constexpr int kStatusRow = 24;
constexpr int kStatusColumn = 3;
constexpr int kStatusLastColumn = 78;
constexpr int kCardLastColumn = 79;

constexpr char kHelpPrompt[] = "Premi Return per tornare alla scheda corrente: ";

const KeySet kReturnOnly = {pc::keys::kReturn};

std::string repeat(std::string_view glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

}  // namespace

Viewer::Viewer(pc::Machine& machine, ViewerConfig config)
    : machine_(machine), config_(std::move(config)) {
  // Keys in this list win over links in stepFor(): an extra key that is also a link key hides that
  // link on every card.
  fixedKeys_.push_back(pc::keys::kAltF1);
  for (const auto& extra : config_.extraKeys) fixedKeys_.push_back(extra.key);
  for (pc::Key k : {pc::keys::kAltF10, pc::keys::kEsc, pc::keys::kTab, pc::keys::kHome})
    fixedKeys_.push_back(k);
}

Viewer::~Viewer() = default;

// Counts the room from the cursor, so the caller must place it first. With the cursor at column 76
// and a last column of 78, three characters fit; a cursor already past the last column prints
// nothing.
void Viewer::writeClipped(std::string_view text, int lastColumn) {
  int room = lastColumn - machine_.cursorColumn() + 1;
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room));
  machine_.print(text);
}

void Viewer::drawBox(int left, int top, int right, int bottom) {
  // The corners take the first and last columns: a box from 1 to 79 has 77 bars between them.
  const std::string bar = repeat("\xCD", right - left - 1);
  machine_.printAt(top, left, "\xC9" + bar + "\xBB");
  for (int row = top + 1; row < bottom; ++row) {
    machine_.printAt(row, left, "\xBA");
    machine_.printAt(row, right, "\xBA");
  }
  machine_.printAt(bottom, left, "\xC8" + bar + "\xBC");
}

void Viewer::showStatus(std::string_view text) {
  // The 76 blanks cover columns 3 to 78, so a shorter text leaves nothing of a longer one and the
  // box border survives.
  machine_.printAt(kStatusRow, kStatusColumn, std::string(76, ' '));
  machine_.locate(kStatusRow, kStatusColumn);
  writeClipped(text, kStatusLastColumn);
}

pc::Key Viewer::waitKey(const KeySet& allowed) {
  return waitKeyOr(allowed, nullptr);
}

// Without `idle`, blocks on the keyboard; with it, looks every timer tick
// and gives no key once idle has changed the screen.
pc::Key Viewer::waitKeyOr(const KeySet& allowed, const std::function<bool(Viewer&)>& idle) {
  // Keys typed ahead are dropped, so that none acts on a card or a question the user has not seen
  // yet.
  machine_.flushKeys();
  machine_.showCursor(true);
  pc::Key k;
  for (;;) {
    k = idle ? machine_.inkey() : machine_.getKey();
    if (k.none()) {
      // Leaving here returns the empty key, which navigationPass() takes as a call for a new pass.
      if (idle(*this)) break;
      continue;
    }
    if (contains(allowed, k)) break;
    machine_.beep();
  }
  machine_.showCursor(false);
  return k;
}

pc::Key Viewer::promptKey(std::string_view prompt, const KeySet& allowed) {
  showStatus(prompt);
  pc::Key k = waitKey(allowed);
  showStatus("");
  return k;
}

// The message stays on the status line after Return, until the next showStatus() or a cleared
// screen.
void Viewer::showError(std::string_view message) {
  showStatus("");
  machine_.locate(kStatusRow, kStatusColumn);
  machine_.setColor(pc::attr::kInverse);
  writeClipped(" - " + std::string(message) + " - ", kStatusLastColumn);
  machine_.setColor(pc::attr::kNormal);
  writeClipped(" (premi Return): ", kStatusLastColumn);
  machine_.beep();
  waitKey(kReturnOnly);
}

void Viewer::blank(const Rect& r) {
  const std::string blanks(static_cast<size_t>(r.right - r.left + 1), ' ');
  for (int row = r.top; row <= r.bottom; ++row) machine_.printAt(row, r.left, blanks);
}

void Viewer::clearCard() {
  // cardRect_ still holds the old frame here, so this must run before drawCard() replaces it.
  if (shownCard_ != 0) blank(cardRect_);
  shownCard_ = 0;
}

void Viewer::writeLine(std::string_view line) {
  // Codes past column 79 still act: a colour set there holds for what
  // follows, as it would had the line fitted.
  size_t from = 0;
  for (size_t p = line.find('/'); p != std::string_view::npos; p = line.find('/', from)) {
    writeClipped(line.substr(from, p - from), kCardLastColumn);
    if (p + 1 < line.size()) {
      if (const MarkupCode* code = markupCode(line[p + 1])) {
        if (code->setsColour) {
          machine_.setColor(code->value);
        } else {
          writeClipped(std::string(1, static_cast<char>(code->value)), kCardLastColumn);
        }
      }
    }
    // Skips the slash and its code together, so the second slash of "//" does not start another
    // code.
    from = p + 2;
    // A slash at the end of the line puts from one past the size, where substr() would throw.
    if (from >= line.size()) return;
  }
  writeClipped(line.substr(from), kCardLastColumn);
}

void Viewer::drawCard(const Rect& f) {
  drawBox(f.left, f.top, f.right, f.bottom);
  machine_.printAt(f.top + 2, f.left, "\xC7" + repeat("\xC4", f.right - f.left - 1) + "\xB6");
  // Centres the title between the borders. In a frame from 18 to 61 there are 42 columns inside,
  // so a title 10 wide starts at 18 + 1 + 16 = 35.
  int titleColumn = f.left + 1 + (f.right - f.left - 1 - card_.titleWidth) / 2;
  // The integer division rounds down, also for a title wider than the frame.
  if ((f.right - f.left - 1 - card_.titleWidth) % 2 < 0) --titleColumn;
  // A title 80 wide in the widest frame, 1 to 79, has -3 columns to spare; half of that rounds
  // down to -2, which gives column 0.
  if (titleColumn < 1) titleColumn = 1;
  for (int i = 1; i <= card_.shownLines; ++i) {
    if (i == 1)
      machine_.locate(f.top + 1, titleColumn);
    else
      machine_.locate(f.top + 1 + i, f.left + 2);
    writeLine(card_.lines[static_cast<size_t>(i - 1)]);
  }
  cardRect_ = f;
  offerClicks();
}

// A click acts as the key it names inside the card drawn last (its frame
// is no name) and on the status line: the keys the user is offered.
void Viewer::offerClicks() {
  pc::ClickAreas areas;
  areas.add({kStatusRow, kStatusColumn, kStatusRow, kStatusLastColumn});
  // An empty rectangle adds no card area, which leaves only the status line to click.
  if (cardRect_.right > cardRect_.left)
    areas.add({cardRect_.top + 1, cardRect_.left + 1, cardRect_.bottom - 1, cardRect_.right - 1});
  machine_.setClickAreas(areas);
}

std::string loadErrorText(LoadError error, int n) {
  switch (error) {
    case LoadError::kNone:
      break;
    case LoadError::kIndexRead:
      return "Errore in lettura indice scheda" + pc::numberText(n);
    case LoadError::kMissing:
      return "La scheda" + pc::numberText(n) + " non esiste";
    case LoadError::kTextRead:
      return "Errore in lettura dati scheda" + pc::numberText(n);
  }
  return {};
}

std::string Viewer::showCard(int n) {
  // Loading into a separate card keeps card_, its keys and the screen as they were when the load
  // fails.
  Card loaded;
  // loadCard() fills only the lines; the targets are carried over, and parseLinks() then replaces
  // those the new card names.
  loaded.targets = card_.targets;
  if (LoadError e = loadCard(*text_, *index_, n, loaded); e != LoadError::kNone)
    return loadErrorText(e, n);
  card_ = std::move(loaded);
  // The order matters: measureCard() sets the shownLines that drawCard() and parseLinks() use, and
  // the old frame is blanked before the new one is drawn.
  Rect frame = measureCard(card_);
  clearCard();
  drawCard(frame);
  cardKeys_ = parseLinks(card_);
  shownCard_ = static_cast<int16_t>(n);
  return {};
}

void Viewer::showHelp() {
  // Only the lines are replaced and parseLinks() is not run, so cardKeys_ and the targets still
  // belong to the card before the help.
  card_.lines = config_.helpLines;
  Rect frame = measureCard(card_);
  clearCard();
  drawCard(frame);
  promptKey(kHelpPrompt, kReturnOnly);
  blank(cardRect_);
  shownCard_ = 0;
}

const ViewerConfig::ExtraKey* Viewer::extraKeyFor(pc::Key key) const {
  for (const auto& extra : config_.extraKeys)
    if (extra.key == key) return &extra;
  return nullptr;
}

Step Viewer::stepFor(pc::Key key) {
  if (!contains(fixedKeys_, key)) {
    // cardKeys_ lets a link key through only if the current card names it, so the target read here
    // is that card's own.
    for (int i = 0; i < kLinkKindCount; ++i)
      if (kLinkKinds[i].key == key) return Step::go(card_.targets[i], true);
    return Step::stay();
  }
  if (key == pc::keys::kAltF1) {
    showHelp();  // the card is drawn again below, as it was
    return Step::stay();
  }
  if (const ViewerConfig::ExtraKey* extra = extraKeyFor(key)) return extra->action(*this);
  if (key == pc::keys::kAltF10) return Step::quit();
  if (key == pc::keys::kEsc || key == pc::keys::kTab) {
    const int16_t seen = key == pc::keys::kEsc ? history_.back() : history_.forward();
    // Moves through the history are not recorded, or going back would itself add to it. A 0 means
    // there is nowhere to go in that direction.
    if (seen != 0) return Step::go(seen, false);
    machine_.beep();
    return Step::stay();
  }
  if (key == pc::keys::kHome) return Step::go(1, true);
  return Step::stay();
}

bool Viewer::navigationPass() {
  KeySet allowed = cardKeys_;
  allowed.insert(allowed.end(), fixedKeys_.begin(), fixedKeys_.end());
  showStatus(note_.empty() ? config_.prompt : note_);
  const pc::Key key = waitKeyOr(allowed, config_.whileWaiting);
  if (key.none()) return true;  // the screen changed meanwhile: a new pass
  showStatus("");
  // A note lasts until an allowed key is pressed; a pass ended by whileWaiting shows it again.
  note_.clear();
  const Step step = stepFor(key);
  if (step.kind == Step::Kind::kQuit) return false;

  bool record = false;
  if (step.kind == Step::Kind::kGo) {
    wantedCard_ = step.card;
    record = step.record;
  }
  // The card on screen again (after help, or a card that could not be shown).
  if (wantedCard_ == shownCard_) return true;
  if (std::string error = showCard(wantedCard_); !error.empty()) {
    showError(error);
    // Falls back to the card still on screen, so that the next pass does not try the failed number
    // again.
    wantedCard_ = shownCard_;
    return true;
  }
  // Recorded only once the card is drawn, so failed moves and links to the card already shown
  // leave the history alone.
  if (record) history_.record(wantedCard_);
  return true;
}

bool Viewer::openCardFiles(const std::string& base) {
  textName_ = base + ".TXT";
  indexName_ = base + ".IND";
  errorText_ = openFiles();
  return errorText_.empty();
}

std::string Viewer::openFiles() {
  // An empty file is as good as none: there is no card in it to show.
  auto usable = [](std::unique_ptr<pc::File>& f) { return f && f->size() > 0; };
  std::unique_ptr<pc::File> text = machine_.files().open(textName_, pc::OpenMode::kRead);
  textPresent_ = usable(text);
  if (!textPresent_) return "Non trovo il file dati " + textName_;
  std::unique_ptr<pc::File> index = machine_.files().open(indexName_, pc::OpenMode::kRead);
  if (!usable(index)) return "Non trovo il file indice " + indexName_;
  // The old files are closed only when both new ones are usable, so a failed reload leaves the
  // viewer working on the old pair.
  closeCardFiles();
  text_ = std::move(text);
  index_ = std::move(index);
  return {};
}

std::string Viewer::reload() {
  if (std::string error = openFiles(); !error.empty()) return error;
  const int16_t n = shownCard_ != 0 ? shownCard_ : wantedCard_;
  std::string error = showCard(n);
  // If the current card is gone after the reload, card 1 takes its place without an error; if that
  // fails too, the first card's error is returned.
  if (!error.empty() && n != 1 && showCard(1).empty()) {
    wantedCard_ = 1;
    return {};
  }
  if (error.empty()) wantedCard_ = n;
  return error;
}

void Viewer::closeCardFiles() {
  if (text_) text_->close();
  if (index_) index_->close();
  text_.reset();
  index_.reset();
}

// A fixed name wins over the command tail. Otherwise leading blanks are dropped, so "  DEMO" gives
// "DEMO", and an empty or blank tail gives the default.
std::string baseNameOf(const ViewerConfig& config, std::string_view tail) {
  if (!config.fixedBaseName.empty()) return config.fixedBaseName;
  size_t lead = tail.find_first_not_of(' ');
  return lead == std::string_view::npos ? config.defaultBaseName : std::string(tail.substr(lead));
}

bool Viewer::openOwnCardFiles(const std::string& base) {
  bool opened = openCardFiles(base);
  // The own folder is tried only when the text file is missing; a text without its index is
  // reported as it is. The folder is joined as it stands, so it must end with its separator.
  if (!opened && !textPresent_ && !config_.ownFolder.empty()) {
    const std::string error = errorText_, textName = textName_, indexName = indexName_;
    opened = openCardFiles(config_.ownFolder + base);
    // With no text in either place, the message and names of the first attempt are put back.
    if (!opened && !textPresent_) {
      errorText_ = error;
      textName_ = textName;
      indexName_ = indexName;
    }
  }
  return opened;
}

bool Viewer::start(std::string_view tail) {
  const std::string base = baseNameOf(config_, tail);

  machine_.cls();
  machine_.showCursor(false);
  machine_.keyLabels(false);
  machine_.setColor(pc::attr::kNormal);
  drawBox(1, 1, 79, 3);
  drawBox(1, 23, 79, 25);
  machine_.locate(2, 3);
  writeClipped(config_.title, kStatusLastColumn);
  offerClicks();
  // Runs with the frames and title drawn but no card file opened yet.
  if (config_.beforeOpen) config_.beforeOpen(*this);

  if (openOwnCardFiles(base)) {
    shownCard_ = 0;
    wantedCard_ = 1;
    errorText_ = showCard(wantedCard_);
  }
  if (!errorText_.empty()) {
    showError(errorText_);
    return false;
  }
  // Card 1 is entered here because navigationPass() records only the moves made after it.
  history_.record(1);
  return true;
}

void Viewer::finish() {
  closeCardFiles();
  machine_.cls();
}

int Viewer::run(std::string_view tail) {
  // Stays 1 when start() fails; finish() runs either way.
  int status = 1;
  if (start(tail)) {
    while (navigationPass()) {
    }
    status = 0;
  }
  finish();
  return status;
}

int runViewer(pc::Machine& machine, ViewerConfig config, std::string_view commandTail) {
  Viewer viewer(machine, std::move(config));
  return viewer.run(commandTail);
}

}  // namespace viewer
