/*
 * Turns a card text into its index in two steps: the scanner calls back for each card and the
 * listener stores it in a table by card number, then the table is written out in one piece. A
 * failed or stopped scan prevents the second step, so the index file is not opened for writing.
 * Two flags keep errors apart: one steers the flow and is reset between operations, the other
 * stays set and decides the exit code. The helpers at the end derive the file names and lay out
 * the DIR listing.
 */
#include "indexer/indexer.h"

#include <memory>
#include <optional>
#include <vector>

#include "cards/scan.h"
#include "platform/screen.h"

namespace indexer {
namespace {

constexpr std::string_view kTextExtension = ".TXT";
constexpr std::string_view kIndexExtension = ".IND";

// Where the last component starts, with both kinds of slash accepted; 0 without a folder. For a
// name ending in a slash this equals the name's size, which find and substr still accept.
size_t fileNamePart(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Good for one run: the counters, the flags and the table are set up at construction and run()
// resets only error_, so runIndexer makes a new object each time.
class Indexer : public cards::ScanListener {
 public:
  explicit Indexer(pc::Machine& m) : m_(m) {}

  int run(std::string_view tail) {
    m_.cls();
    m_.keyLabels(false);
    m_.printAt(3, 10, "- Generatore di file indice per schede -  edizione Linux, 2026");
    m_.printAt(4, 10, "Toolkit NAVO: l'indice .IND che NAVO e KEYCARDS leggono");
    m_.locate(7, 1);

    // Only leading blanks go; blanks inside or after the name are kept as part of it. A tail of
    // blanks alone counts as no name and leads to the prompt.
    size_t lead = tail.find_first_not_of(' ');
    fileName_ = lead == std::string_view::npos ? std::string() : std::string(tail.substr(lead));
    error_ = false;
    if (fileName_.empty()) askFileName();
    if (!fileName_.empty()) {
      fileName_ = textFileName(fileName_);
      scanCardText();
      if (!error_) writeIndex();
    }
    m_.newLine();
    return failed_ ? 1 : 0;
  }

  void cardClosed(const cards::ScannedCard& card) override {
    // The scanner may still deliver cards after the stop was asked for; they must not be recorded
    // or reported.
    if (stop_) return;
    if (card.start > cards::kLastExactStart) {
      // The start field would round it: an index with wrong offsets is worse than none.
      reportMessage("Scheda" + pc::numberText(card.number) +
                    " oltre il byte 16777216: l'indice non pu\x95 registrarla");
      stop_ = true;
      return;
    }
    int64_t length = card.length;
    if (length > cards::kLongestCard) {
      reportMessage("Scheda" + pc::numberText(card.number) + " troppo lunga: la accorcio");
      length = cards::kLongestCard;
    }
    m_.printNumber("Scheda", card.number);
    m_.fillToColumn(15);
    m_.printNumber("inizio:", card.start);
    m_.fillToColumn(30);
    m_.printNumber("  lungh:", length);
    m_.newLine();
    // Counts cards closed, not entries kept: a number that occurs twice adds 2 here but fills one
    // slot of the table.
    ++recorded_;
    // The number is used as the index with no check here, which relies on the scanner sending
    // numbers beyond the limits to numberOutOfRange instead.
    table_[static_cast<size_t>(card.number)] = card;  // a later card of a number replaces it
  }

  void numberOutOfRange(long number, int64_t) override {
    if (stop_) return;
    reportMessage("Scheda" + pc::numberText(number) +
                  " fuori dai limiti da 1 a 2000: non la indicizzo");
  }

  // At most one warning a run, for the first flaw that matters, so that a text with wrong line
  // ends throughout does not bury the card report. When a line has both flaws, the line end is the
  // one named.
  void lineFlawed(const cards::LineFlaw& flaw) override {
    if (stop_ || warned_) return;
    // An unended last line matters only where a viewer would drop it: in a card.
    bool endFlaw = flaw.bareLf || (flaw.noEnd && flaw.inCard);
    if (!endFlaw && !flaw.tooLong) return;
    warned_ = true;
    std::string where = "Riga" + pc::numberText(static_cast<long>(flaw.line));
    if (endFlaw)
      reportMessage(where + " non chiusa da CR LF: i visori vogliono righe CR LF", false);
    else
      reportMessage(where + " oltre 255 caratteri: i visori vogliono righe di 255 al massimo",
                    false);
  }

 private:
  // "*" means "ask again": it starts the loop and is put back after each DIR. An empty answer
  // leaves the loop, and run() then ends without reading or writing a file. A DIR that finds
  // nothing shows a failure message, so the result is 1 even if a later name is indexed.
  void askFileName() {
    fileName_ = "*";
    while (fileName_ == "*") {
      m_.print("File da indicizzare (DIR per vedere i file ");
      m_.print(kTextExtension);
      m_.print("): ");
      fileName_ = m_.readLine(255);
      error_ = false;
      // Only these two spellings list the folder; "Dir" is taken as a file name.
      if (fileName_ == "DIR" || fileName_ == "dir") {
        error_ = !listDirectory("*" + std::string(kTextExtension));
        fileName_ = "*";
      }
      if (error_) reportMessage("Non ci sono file " + std::string(kTextExtension));
    }
  }

  bool listDirectory(const std::string& pattern) {
    m_.newLine();
    std::vector<pc::DirEntry> entries;
    if (!m_.files().list(pattern, entries) || entries.empty()) return false;
    for (const pc::DirEntry& e : entries) {
      // An entry takes 18 columns, so they start at 1, 19, 37 and 55; the fifth would start at 73
      // and run past column 80, and goes to a new line.
      if (m_.cursorColumn() >= 63) m_.newLine();
      m_.print(dirEntryText(e));
    }
    m_.newLine();
    m_.printNumber(static_cast<long>(m_.files().freeBytes()));
    m_.print("Bytes free");
    m_.newLine();
    return true;
  }

  void scanCardText() {
    error_ = false;
    std::unique_ptr<pc::File> text = m_.files().open(fileName_, pc::OpenMode::kRead);
    if (!text) {
      error_ = true;
      reportMessage("Non riesco ad aprire il file " + fileName_);
      return;
    }
    // "indexer CARTE.IND", or an index name that leads to the text by a link:
    // the index would take the text's place.
    std::optional<pc::FileId> textId = text->id();
    // Compares the files themselves, not their names. A text without an id skips the test and is
    // indexed.
    if (textId && textId == m_.files().idOf(indexFileName(fileName_))) {
      error_ = true;
      reportMessage("Il file " + fileName_ + " sarebbe sostituito dall'indice: non lo indicizzo");
      return;
    }
    m_.newLine();
    m_.print("Lettura file testo schede '" + fileName_ + "'...");
    m_.newLine();
    m_.newLine();
    cards::CardScanner scanner(*this);
    // cardClosed sets stop_ during this call, and the scan watches it through the pointer.
    if (!cards::scanFile(*text, scanner, &stop_)) {
      error_ = true;
      reportMessage("Errore di lettura del file " + fileName_);
      return;
    }
    // The message was already shown where stop_ was set; error_ only keeps run() from writing a
    // partial index.
    if (stop_) error_ = true;
    total_ = scanner.reportedTotal();
  }

  void writeIndex() {
    std::string indexName = indexFileName(fileName_);
    m_.newLine();
    m_.print("Scrittura file indice '" + indexName + "'...");
    m_.newLine();

    std::unique_ptr<pc::File> out = m_.files().open(indexName, pc::OpenMode::kReplace);
    if (!out) {
      reportMessage("Non riesco ad aprire il file indice " + indexName);
      return;
    }
    std::vector<cards::ScannedCard> present;
    // Slot and card number agree, so this walk gives the cards in ascending order whatever their
    // order in the text. A number of 0 marks a slot that was not filled.
    for (const cards::ScannedCard& c : table_)
      if (c.number != 0) present.push_back(c);
    std::string bytes = cards::indexBytes(present);
    // A failed write does not return at once: close() comes first in the next condition so that it
    // is called either way, and both must succeed.
    bool written = out->write(bytes.data(), bytes.size());
    // Puts the new index in place only when every byte reached the disk.
    written = out->close() && written;
    if (!written) {
      reportMessage("Errore di scrittura del file indice " + indexName);
      return;
    }

    m_.newLine();
    m_.printNumber(static_cast<long>(recorded_));
    m_.print("schede indicizzate,");
    m_.print(" per complessivi");
    m_.printNumber(static_cast<long>(total_));
    m_.print("caratteri.");
    m_.newLine();
    m_.newLine();
  }

  // A failure message makes the run's result non-zero; a warning does not.
  void reportMessage(const std::string& text, bool failure = true) {
    m_.newLine();
    m_.print("- " + text + " -");
    m_.newLine();
    m_.newLine();
    m_.beep();
    if (failure) failed_ = true;
  }

  pc::Machine& m_;
  std::string fileName_;
  bool error_ = false;   // the last guarded file operation failed
  bool failed_ = false;  // some failure message was shown
  bool stop_ = false;    // the scan met a failure that ends it
  bool warned_ = false;
  int64_t recorded_ = 0;
  int64_t total_ = 0;
  // The card tables: one entry per number, whatever the text repeats.
  std::vector<cards::ScannedCard> table_ = std::vector<cards::ScannedCard>(cards::kHighestCard + 1);
};

}  // namespace

// The search starts after the folder part, so "V1.2/CARTE" becomes "V1.2/CARTE.TXT". A name ending
// in "." already has its dot and stays as it is.
std::string textFileName(std::string_view name) {
  std::string out(name);
  if (name.find('.', fileNamePart(name)) == std::string_view::npos) out += kTextExtension;
  return out;
}

// Cuts at the first dot, so "CARTE.OLD.TXT" and "CARTE.TXT" share the index "CARTE.IND". Without a
// dot, substr runs to the end and the whole name is kept.
std::string indexFileName(std::string_view textName) {
  size_t part = fileNamePart(textName);
  size_t dot = textName.find('.', part);
  return std::string(textName.substr(0, dot)) + std::string(kIndexExtension);
}

// Splits at the last dot, unlike indexFileName: "A.B.TXT" shows as "A.B", five blanks and ".TXT".
// Longer names and extensions are not cut, so such an entry is wider than 18 columns.
std::string dirEntryText(const pc::DirEntry& entry) {
  std::string_view n = entry.name;
  size_t dot = n.rfind('.');
  if (dot == 0) dot = std::string_view::npos;  // ".profile" is all name
  std::string out(n.substr(0, dot));
  if (out.size() < 8) out.resize(8, ' ');
  if (dot == std::string_view::npos) {
    out += "    ";
  } else {
    std::string ext(n.substr(dot));
    if (ext.size() < 4) ext.resize(4, ' ');
    out += ext;
  }
  out += entry.directory ? "<DIR> " : "      ";
  return out;
}

int runIndexer(pc::Machine& machine, std::string_view commandTail) {
  Indexer indexer(machine);
  return indexer.run(commandTail);
}

}  // namespace indexer
