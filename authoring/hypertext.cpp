/*
 * Loads a card text and its index into memory, scans the text once and prepares what the tools
 * need to judge and draw the cards. The bytes go to a scanner, whose events a listener condenses
 * into the first card of each number, the last one, and counted flaws. From the last cards a fresh
 * index is built, and both the list of card numbers and the renderer rely on it rather than on the
 * index file. The rest is shared by the tools: text escaping, the command line and the handling of
 * failed allocations.
 */
#include "authoring/hypertext.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <stdexcept>

#include "cards/cardfile.h"
#include "platform/cp437.h"
#include "platform/messages.h"
#include "platform/run/program.h"

namespace authoring {

namespace {

// The two names must keep the base that CardRenderer opens, "CARDS".
constexpr char kTextInMemory[] = "CARDS.TXT";
constexpr char kIndexInMemory[] = "CARDS.IND";

// The scan's news, kept as TextScan keeps it. A flawed line is told before
// the card it belongs to closes, so it waits here for the card's number.
class Summary : public cards::ScanListener {
 public:
  Summary(TextScan& s, std::map<int, cards::ScannedCard>& last) : s_(s), last_(last) {}

  void cardClosed(const cards::ScannedCard& c) override {
    const int n = static_cast<int>(c.number);
    if (last_.count(n)) {
      TextScan::Again& again = s_.again[n];
      if (again.count++ == 0) again.line = c.markerLine;
    } else {
      s_.cards.push_back(c);
    }
    last_[n] = c;
    for (size_t k = 0; k < kKinds; ++k) {
      Pending& p = pending_[k];
      if (p.count == 0) continue;
      // The size passed is the index the new entry will have if the pair is new. An index is
      // stored, not a pointer, because `flaws` may move its elements as it grows.
      auto [at, added] = byKind_.try_emplace({n, k}, s_.flaws.size());
      if (added) s_.flaws.push_back({n, static_cast<int>(p.first.line - c.markerLine), p.first, 0});
      s_.flaws[at->second].count += p.count;
      // Cleared for the next card, which would otherwise inherit these lines.
      p.count = 0;
    }
  }
  void numberOutOfRange(long number, int64_t line) override {
    if (s_.outOfRangeCount++ == 0) {
      s_.outOfRange = number;
      s_.outOfRangeLine = line;
    }
  }
  void lineFlawed(const cards::LineFlaw& f) override {
    // These totals cover the whole text, so they are taken before lines outside cards are left
    // out.
    s_.bareLfLines += f.bareLf;
    s_.unendedLines += f.noEnd;
    if (!f.inCard) return;  // lines of no card are never shown
    const bool kinds[kKinds] = {f.bareLf, f.tooLong, f.noEnd};
    for (size_t k = 0; k < kKinds; ++k) {
      // The order of the test matters: the count rises only when the line has this flaw, and only
      // the first such line is copied.
      if (!kinds[k] || pending_[k].count++ > 0) continue;
      cards::LineFlaw& first = pending_[k].first;
      // A line with two flaws is recorded once under each kind, so each copy keeps only the flag
      // of its own kind.
      first = f;
      first.bareLf = k == 0;
      first.tooLong = k == 1;
      first.noEnd = k == 2;
    }
  }

 private:
  static constexpr size_t kKinds = 3;
  struct Pending {
    cards::LineFlaw first;
    int64_t count = 0;
  };
  TextScan& s_;
  std::map<int, cards::ScannedCard>& last_;
  std::map<std::pair<int, size_t>, size_t> byKind_;  // card, kind -> index in flaws
  Pending pending_[kKinds];
};

// The listener writes straight into h.scan and h.cards, so h must stay in place until the scan is
// over. The totals are read only after finish().
Hypertext build(std::string textName, std::string indexName, std::string text, std::string index,
                bool indexPresent) {
  Hypertext h;
  h.textName = std::move(textName);
  h.indexName = std::move(indexName);
  h.text = std::move(text);
  h.index = std::move(index);
  h.indexPresent = indexPresent;
  h.textSize = static_cast<int64_t>(h.text.size());
  h.indexSize = static_cast<int64_t>(h.index.size());
  Summary summary(h.scan, h.cards);
  cards::CardScanner scanner(summary);
  scanner.feed(h.text);
  scanner.finish();
  h.scan.total = scanner.total();
  h.scan.lines = scanner.lines();
  std::vector<cards::ScannedCard> last;
  // The map gives the cards in ascending number, one for each number, the last written.
  for (const auto& [n, c] : h.cards) last.push_back(c);
  h.freshIndex = cards::indexBytes(last);
  return h;
}

void appendHex(std::string& out, uint8_t b) {
  static const char digits[] = "0123456789ABCDEF";
  out += {'\\', 'x', digits[b >> 4], digits[b & 15]};
}

}  // namespace

// Reads at the offset already reached, so a short read just leads to another. When it returns
// false, `out` may hold part of the file.
bool readUpTo(pc::File& file, int64_t limit, std::string& out, bool& cut) {
  out.clear();
  cut = false;
  char block[65536];
  while (static_cast<int64_t>(out.size()) < limit) {
    const size_t want =
        std::min(sizeof block, static_cast<size_t>(limit - static_cast<int64_t>(out.size())));
    int64_t got = file.readAt(out.size(), block, want);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(block, static_cast<size_t>(got));
  }
  // The limit was reached, which alone does not tell whether the file ends there: with a limit of
  // 10, a file of 10 bytes gives nothing here and one of 11 sets `cut`.
  char probe;
  int64_t got = file.readAt(out.size(), &probe, 1);
  if (got < 0) return false;
  cut = got > 0;
  return true;
}

Hypertext makeHypertext(std::string textName, std::string indexName, std::string text,
                        std::string index, bool indexPresent) {
  return build(std::move(textName), std::move(indexName), std::move(text), std::move(index),
               indexPresent);
}

// `out` is assigned only once both files have been dealt with, so a failure leaves it as it was.
bool loadHypertext(pc::Files& files, std::string_view base, Hypertext& out, std::string& error) {
  std::string textName = std::string(base) + ".TXT";
  std::string indexName = std::string(base) + ".IND";
  std::string text, index;
  bool textCut = false, indexCut = false;
  int64_t textSize = 0, indexSize = 0;
  std::unique_ptr<pc::File> t = files.open(textName, pc::OpenMode::kRead);
  if (!t || !readUpTo(*t, kLongestText, text, textCut)) {
    error = "Non riesco a leggere il file dati " + textName;
    return false;
  }
  // Nothing after a Ctrl-Z is text: a file that goes on past one is not too long.
  if (text.find(cards::kCtrlZ) != std::string::npos) textCut = false;
  if (textCut) {
    // The probe has seen a byte past the limit, so the size told is at least the limit plus one,
    // whatever size() answers.
    textSize = std::max(t->size(), kLongestText + 1);
    // A line cut in two is no flaw of the text.
    if (size_t lf = text.rfind('\n'); lf != std::string::npos) text.resize(lf + 1);
  }
  bool indexPresent = false;
  if (std::unique_ptr<pc::File> i = files.open(indexName, pc::OpenMode::kRead)) {
    if (!readUpTo(*i, kLongestIndex, index, indexCut)) {
      error = "Non riesco a leggere il file indice " + indexName;
      return false;
    }
    if (indexCut) indexSize = std::max(i->size(), kLongestIndex + 1);
    indexPresent = true;
  } else {
    // Missing is fine; there but unopenable (a folder, no right) is not.
    if (files.idOf(indexName)) {
      error = "Non riesco a leggere il file indice " + indexName;
      return false;
    }
  }
  // build() fills the sizes from the bytes held and leaves the cut flags false, so the values for
  // a cut file must be set after it.
  out = build(textName, indexName, std::move(text), std::move(index), indexPresent);
  out.textCut = textCut;
  out.indexCut = indexCut;
  if (textCut) out.textSize = textSize;
  if (indexCut) out.indexSize = indexSize;
  return true;
}

// Read from the fresh index, so a stale or missing index file does not change the list.
std::vector<int> cardNumbers(const Hypertext& h) {
  return viewer::cardNumbersOf(h.freshIndex);
}

// Byte 0x1B comes out as a left arrow here and as "\x1B" from escapedText; from 0x80 up the two
// agree.
std::string glyphText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto b = static_cast<uint8_t>(ch);
    if (b == 0)
      appendHex(out, b);
    else if (b >= 0x20 && b < 0x7F)
      out += ch;
    else
      pc::appendUtf8(out, pc::cp437ToUnicode(b));
  }
  return out;
}

std::string escapedText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x20 || b == 0x7F)
      appendHex(out, b);
    else if (b < 0x80)
      out += ch;
    else
      pc::appendUtf8(out, pc::cp437ToUnicode(b));
  }
  return out;
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Arguments are taken in order and the first that settles the outcome ends the reading: an unknown
// option before --help is an error, one after it is not looked at. The tool's own options are
// matched before --help and --version.
ToolLine readToolLine(const std::vector<std::string>& args, const char* tool, const char* help,
                      std::initializer_list<std::string_view> own, std::ostream& out,
                      std::ostream& err) {
  ToolLine line;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    // The size test comes first, so an empty argument is never indexed, and a lone "-" counts as a
    // word.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      line.words.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (std::find(own.begin(), own.end(), a) != own.end()) {
      line.options.push_back(a);
    } else if (a == "--help" || a == "-h") {
      out << pc::tr(help);
      line.done = 0;
      return line;
    } else if (a == "--version") {
      out << pc::versionLine(tool);
      line.done = 0;
      return line;
    } else {
      const std::string option = escapedText(pc::utf8ToCp437(a));
      line.done = usageError(err, tool, pc::trFormat("unknown option '%s'", option.c_str()));
      return line;
    }
  }
  return line;
}

int usageError(std::ostream& err, const char* tool, const std::string& message) {
  err << pc::trFormat("%s: %s\nTry '%s --help'.\n", tool, message.c_str(), tool);
  return 2;
}

// The two empty handlers fall through to the message; other exceptions pass on to the caller. What
// the body wrote before failing stays written.
int withMemoryGuard(std::string_view tool, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  err << tool << ": memoria insufficiente\n";
  return 2;
}

// view_ is built on files_, which the class declares first and so constructs first and destroys
// last. Both files must be added before open() looks for them.
CardRenderer::CardRenderer(const Hypertext& h) : view_(files_) {
  files_.add(kTextInMemory, h.text);
  files_.add(kIndexInMemory, h.freshIndex);
  // An empty text or index is "no file" to the viewer: it holds no card.
  open_ = view_.open("CARDS").empty();
}

std::string CardRenderer::show(int n) {
  // The message is not empty, so callers that test for an empty result treat the card as
  // unreadable.
  if (!open_) return "La scheda" + pc::numberText(n) + " non esiste";
  return view_.show(n);
}

}  // namespace authoring
