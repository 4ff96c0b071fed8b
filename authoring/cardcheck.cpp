/*
 * Examines a loaded hypertext with the viewer's own parser and renderer and turns what it finds
 * into plain lines, JSON or a graph. One Checker object serves one call: its checks add findings
 * to a shared list, which is sorted by card and line at the end. The checks depend on their order,
 * because the encoding check sets a flag that the line check reads, and the card check collects
 * the card numbers and links that the reachability check walks. A finding with card 0 concerns a
 * file as a whole.
 */
#include "authoring/cardcheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <ostream>
#include <set>

#include "authoring/encoding.h"
#include "authoring/graph.h"
#include "cards/cardfile.h"
#include "platform/cp437.h"
#include "platform/messages.h"
#include "platform/run/program.h"
#include "platform/screen.h"
#include "viewer/card.h"

namespace authoring {

namespace {

using std::to_string;

bool isLinkLine(std::string_view line) {
  return !line.empty() && line[0] == ':';
}

// A "/" and the character after it, as the viewer reads them when it draws a
// line: the scan goes on after the second character. `end` for a "/" that
// ends the line.
struct Code {
  size_t at;
  char code;
  // Tells a "/" that ends the line from a "/" followed by a NUL byte, since both carry the code
  // '\0'.
  bool end;
};
// Into `codes`, emptied first: a checker keeps one for all the lines.
void codesOf(std::string_view line, std::vector<Code>& codes) {
  codes.clear();
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '/') {
      ++i;
      continue;
    }
    const bool end = i + 1 == line.size();
    codes.push_back({i, end ? '\0' : line[i + 1], end});
    // Two characters are consumed together, so "//N" is the code "/" and a plain N, not the code
    // N. After a "/" at the end, i lands one past the size and the loop stops.
    i += 2;
  }
}
bool isCode(const Code& c) {
  return !c.end && viewer::markupCode(c.code) != nullptr;
}
bool isColourCode(char c) {
  const viewer::MarkupCode* code = viewer::markupCode(c);
  return code && code->setsColour;
}

// The label without its "=": "F3", "R".
std::string labelName(int kind) {
  std::string_view l = viewer::kLinkKinds[static_cast<size_t>(kind)].label;
  return std::string(l.substr(0, l.size() - 1));
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// " (in tutto 12 righe)" after the message of a finding that stands for 12.
std::string inAll(int64_t count, const char* what) {
  return count > 1 ? " (in tutto" + pc::numberText(static_cast<long>(count)) + " " + what + ")"
                   : "";
}

// The record of card n in index bytes; beyond the end, zeros.
cards::IndexRecord recordOf(std::string_view index, int n) {
  MemoryFile f(index);
  cards::IndexRecord r;
  // The reset gives a known value whatever a failed read left in r. Its start of 0 then compares
  // as no card, which lets one index be longer than the other.
  if (!cards::readIndexRecord(f, n, r)) r = {};
  return r;
}

// Holds one check of one hypertext. It keeps references to the hypertext and the options, so both
// must outlive it, and it gathers findings, card numbers and links as it goes, so run is meant for
// one call per object.
class Checker {
 public:
  Checker(const Hypertext& h, const CheckOptions& o) : h_(h), options_(o) {}

  std::vector<Finding> run() {
    checkEncoding();
    checkText();
    checkIndex();
    checkScan();
    checkCards();
    checkReach();
    std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
      if (a.card != b.card) return a.card < b.card;
      return a.line < b.line;
    });
    return found_;
  }

 private:
  // Returns the stored finding so that a caller can set fileLine, count, target or aboutIndex on
  // it. The reference holds only until the next add, which may move the vector's contents.
  Finding& add(int card, int line, std::string kind, std::string message) {
    Finding f;
    f.card = card;
    f.line = line;
    f.fileLine = fileLineOf(card, line);
    f.kind = std::move(kind);
    f.message = std::move(message);
    found_.push_back(std::move(f));
    return found_.back();
  }
  int64_t fileLineOf(int card, int line) const {
    if (line <= 0) return 0;
    auto it = h_.cards.find(card);
    return it == h_.cards.end() ? 0 : it->second.markerLine + line;
  }

  // The index against what the indexer would write for this text now.
  void checkIndex() {
    if (!h_.indexPresent) return;
    if (h_.indexCut) {
      // Not what the indexer writes; its records are not worth comparing.
      add(0, 0, "index-too-large",
          "il file indice ha" + pc::numberText(static_cast<long>(h_.indexSize)) +
              " byte, pi\x97 dei 12000 di un indice di 2000 schede: ricostruiscilo con "
              "l'indicizzatore")
          .aboutIndex = true;
      return;
    }
    if (h_.index.size() % cards::kIndexRecordSize != 0)
      add(0, 0, "index-size",
          "il file indice ha" + pc::numberText(static_cast<long>(h_.index.size())) +
              " byte, non un multiplo di 6: non \x8a un indice di schede")
          .aboutIndex = true;
    // The longer index sets the count, so records missing on either side are seen too. Rounding up
    // takes in a cut last record: 13 bytes give (13 + 5) / 6 = 3.
    const size_t records =
        (std::max(h_.index.size(), h_.freshIndex.size()) + cards::kIndexRecordSize - 1) /
        cards::kIndexRecordSize;
    for (size_t n = 1; n <= records; ++n) {
      cards::IndexRecord was = recordOf(h_.index, static_cast<int>(n));
      cards::IndexRecord now = recordOf(h_.freshIndex, static_cast<int>(n));
      if (was.startOffset() == now.startOffset() && was.length == now.length) continue;
      // Damage is tested before the offsets are put in words: past this point the start is a whole
      // number up to 16777216, which llround can take, while a stored 3.4e38 would not fit.
      if (std::string damage = damageOf(was); !damage.empty()) {
        add(static_cast<int>(n), 0, "index-damaged",
            "record dell'indice danneggiato (" + damage + "): ricostruiscilo con l'indicizzatore")
            .aboutIndex = true;
        continue;
      }
      std::string what;
      // A start of 0 stands for no card. If 10 bytes were added before a card at 1200, the old
      // record says 1200 and the fresh one 1210, and the last branch tells both.
      if (now.startOffset() == 0)
        what = "l'indice ha una scheda che il testo non ha pi\x97";
      else if (was.startOffset() == 0)
        what = "la scheda \x8a nel testo ma non nell'indice";
      else
        what = "nell'indice inizia a" + pc::numberText(std::llround(was.startOffset())) +
               " ed \x8a lunga" + pc::numberText(was.length) + ", nel testo inizia a" +
               pc::numberText(std::llround(now.startOffset())) + " ed \x8a lunga" +
               pc::numberText(now.length);
      add(static_cast<int>(n), 0, "stale-index",
          "indice non aggiornato (" + what + "): ricostruiscilo con l'indicizzatore")
          .aboutIndex = true;
    }
  }

  // What is wrong with a record no indexer writes, empty for one it could:
  // a start of 0 (no card) or a whole offset 1 to 16777216, a length of 0 to
  // 32767. Anything else the stored real can hold (negative, a fraction, up
  // to 3.4e38) is told by its bytes, never as a number it would wrap to.
  static std::string damageOf(const cards::IndexRecord& r) {
    static const char digits[] = "0123456789ABCDEF";
    auto bytes = [](const uint8_t* b, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += {digits[b[i] >> 4], digits[b[i] & 15]};
      }
      return s;
    };
    uint8_t six[cards::kIndexRecordSize];
    r.toBytes(six);
    const double start = r.startOffset();
    // The range is tested on the double, before any conversion to an integer. 0 passes as no card;
    // 0.5, -3 and 16777218 are each refused.
    if (start != 0 && !(start >= 1 && start <= static_cast<double>(cards::kLastExactStart) &&
                        start == std::floor(start)))
      return "l'inizio, byte " + bytes(six, 4) + ", non \x8a una posizione da 1 a 16777216";
    if (r.length < 0) return "la lunghezza, byte " + bytes(six + 4, 2) + ", \x8a negativa";
    return {};
  }

  // How the text was written, told first: what follows may come from it.
  void checkEncoding() {
    const TextScan& scan = h_.scan;
    // What remains after the bare and the unended lines ended in CR LF: 10 lines with 9 bare and 1
    // unended give 0.
    const int64_t crLf = scan.lines - scan.bareLfLines - scan.unendedLines;
    const std::string_view text = std::string_view(h_.text).substr(
        0, static_cast<size_t>(std::min<int64_t>(scan.total, h_.text.size())));
    // One CR LF line is enough to make this false; checkScan then reports the bare LF lines where
    // they are instead of once for the text. It must be set before checkScan runs.
    lfText_ = scan.bareLfLines > 0 && crLf == 0;
    if (lfText_) {
      // An editor's file is made anew; a card text needs its line ends alone.
      const std::string what = decodesAsUtf8(text)
                                   ? remakeAdvice(h_.textName)
                                   : "converti le righe in CR LF: unix2dos " + h_.textName;
      add(0, 0, "lf-line-ends",
          "le righe finiscono con LF senza CR (tutte le" +
              pc::numberText(static_cast<long>(scan.bareLfLines)) +
              " righe): il visore perde l'ultimo carattere di ogni riga, cos\x8d i collegamenti "
              "perdono l'ultima cifra (F4=3 porta alla scheda 0, F1=12 alla 1) e il testo "
              "l'ultima lettera; quel che segue ne viene: " +
              what)
          .count = scan.bareLfLines;
    }
    if (auto utf8 = unconvertedUtf8(text)) {
      const int byte = pc::unicodeToCp437(utf8->code);
      Finding& f = add(
          0, 0, "utf8-text",
          "il testo \x8a in UTF-8, non nel codice 437 che i visori leggono: "
          "mostrano " +
              quoted(utf8->bytes) + " per " +
              (byte > 0 ? quoted(std::string(1, static_cast<char>(byte))) : codeName(utf8->code)) +
              inAll(utf8->count, "caratteri") + ": " + remakeAdvice(h_.textName));
      f.fileLine = utf8->line;
      f.count = utf8->count;
    }
  }

  void checkText() {
    // 16809983 is 16777216 + 32767, the furthest start plus the longest card.
    if (h_.textCut)
      add(0, 0, "text-too-large",
          "il file ha" + pc::numberText(static_cast<long>(h_.textSize)) +
              " byte: i visori non leggono oltre il byte 16809983 (una scheda inizia entro il "
              "16777216 ed \x8a lunga al massimo 32767), il resto non \x8a controllato");
  }

  // What the scan of the text tells: marker numbers, repeated cards, lines.
  void checkScan() {
    const TextScan& scan = h_.scan;
    if (scan.outOfRangeCount > 0) {
      Finding& f = add(0, 0, "marker-range",
                       "scheda" + pc::numberText(scan.outOfRange) +
                           ": i numeri delle schede vanno da 1 a 2000, la scheda \x8a ignorata" +
                           inAll(scan.outOfRangeCount, "righe"));
      f.fileLine = scan.outOfRangeLine;
      f.count = scan.outOfRangeCount;
    }
    for (const cards::ScannedCard& c : scan.cards) {
      const int n = static_cast<int>(c.number);
      if (auto it = scan.again.find(n); it != scan.again.end()) {
        Finding& f = add(n, 0, "duplicate",
                         "il numero compare di nuovo alla riga" + pc::numberText(it->second.line) +
                             " del file" + inAll(it->second.count, "volte") +
                             ": vale la scheda scritta per ultima");
        f.fileLine = c.markerLine;
        f.count = it->second.count;
      }
      // The card of the number that the index keeps is the one read.
      const cards::ScannedCard& kept = h_.cards.at(n);
      if (kept.length > cards::kLongestCard)
        add(n, 0, "card-too-long",
            "la scheda ha" + pc::numberText(static_cast<long>(kept.length)) +
                " byte, al massimo 32767: il resto non \x8a letto")
            .fileLine = kept.markerLine;
    }
    for (const TextScan::Flaw& flaw : scan.flaws) {
      // One flaw record can yield more than one finding, as the tests below are independent: a
      // last line of 300 characters without an end is both too long and unended. The file line is
      // that of the first line concerned, and count tells how many there are.
      auto put = [&](std::string kind, std::string message, const char* what) {
        Finding& f = add(flaw.card, flaw.line, std::move(kind),
                         std::move(message) + inAll(flaw.count, what));
        f.fileLine = flaw.first.line;
        f.count = flaw.count;
      };
      if (flaw.first.bareLf && !lfText_)  // told once for the whole text
        put("bare-lf", "la riga finisce con LF senza CR: il visore ne perde l'ultimo carattere",
            "righe");
      if (flaw.first.tooLong)
        put("too-long",
            "la riga ha" + pc::numberText(static_cast<long>(flaw.first.length)) +
                " caratteri, al massimo 255",
            "righe");
      if (flaw.first.noEnd)
        put("no-line-end", "l'ultima riga non ha fine riga: il visore non la legge", "righe");
    }
  }

  void checkCards() {
    CardRenderer renderer(h_);
    const std::vector<int> numbers = cardNumbers(h_);
    // All the numbers go in before the first card is checked; otherwise a link from card 2 to card
    // 5 would be reported as missing merely because 5 comes later.
    present_.insert(numbers.begin(), numbers.end());
    if (!present_.count(1)) add(0, 0, "no-card-1", "manca la scheda 1, la scheda base");
    for (int n : numbers) checkCard(renderer, n);
  }

  void checkCard(CardRenderer& renderer, int n) {
    // show loads the card into the shared renderer, and card, colourAtEnd, keys and target below
    // all speak of the card shown last.
    std::string error = renderer.show(n);
    if (!error.empty()) {
      add(n, 0, "unreadable", "il visore non la legge: " + error);
      // An unreadable card adds nothing to links_, so cards that only it leads to are also
      // reported as unreachable.
      return;
    }
    const viewer::Card& card = renderer.card();
    const auto& lines = card.lines;
    const int held = static_cast<int>(lines.size());

    // Lines the viewer never holds: every line end of the stretch counts.
    const cards::IndexRecord rec = recordOf(h_.freshIndex, n);
    const auto start = static_cast<size_t>(std::llround(rec.startOffset()));
    // The start is clamped to the text because substr throws beyond its end, and a negative length
    // becomes 0 because it would turn into a huge size_t.
    const std::string_view stretch = std::string_view(h_.text).substr(
        std::min(start, h_.text.size()), static_cast<size_t>(std::max<int16_t>(rec.length, 0)));
    const long all = static_cast<long>(std::count(stretch.begin(), stretch.end(), '\n'));
    if (all > viewer::kMaxLines)
      add(n, viewer::kMaxLines + 1, "too-many-lines",
          "la scheda ha" + pc::numberText(all) + " righe, al massimo 35: le ultime" +
              pc::numberText(all - viewer::kMaxLines) + " vanno perse");

    int toShow = 0;
    for (int i = 1; i <= held; ++i) {
      const std::string& line = lines[static_cast<size_t>(i - 1)];
      if (isLinkLine(line)) continue;
      // Equality rather than "greater" gives one finding per card, at the 17th line to show; link
      // lines are skipped above and do not count.
      if (++toShow == viewer::kMaxShownLines + 1)
        add(n, i, "too-many-shown",
            "la scheda ha pi\x97 di 16 righe da mostrare: da questa in poi non si vedono");
      if (int w = viewer::visibleWidth(line); w > viewer::kMaxTextWidth)
        add(n, i, "too-wide", "la riga \x8a larga" + pc::numberText(w) + " colonne, al massimo 75");
    }

    const int shown = card.shownLines;
    int lastColour = 0;
    // Each unknown code once, at its first line, with how often the card has it.
    struct Unknown {
      Code code;
      int line;
      int64_t count;
    };
    std::vector<Unknown> unknown;
    for (int i = 1; i <= shown; ++i) {
      const std::string& line = lines[static_cast<size_t>(i - 1)];
      if (isLinkLine(line))
        add(n, i, "link-shown",
            "la riga di collegamento \x8a mostrata come testo: righe da mostrare la seguono");
      codesOf(line, codes_);
      for (const Code& c : codes_) {
        if (isColourCode(c.code)) lastColour = i;
        if (isCode(c)) continue;
        // The place in the line is left out of the comparison, so the same code found elsewhere
        // adds to one entry.
        auto same = std::find_if(unknown.begin(), unknown.end(), [&](const Unknown& u) {
          return u.code.code == c.code && u.code.end == c.end;
        });
        if (same == unknown.end())
          unknown.push_back({c, i, 1});
        else
          ++same->count;
      }
    }
    for (const Unknown& u : unknown) {
      std::string shownAs =
          u.code.end ? "\"/\" a fine riga" : quoted(std::string("/") + u.code.code);
      add(n, u.line, "bad-code",
          "codice di formato " + shownAs + " sconosciuto: non mostra nulla" +
              inAll(u.count, "volte") + " (una barra si scrive \"//\")")
          .count = u.count;
    }
    if (uint8_t colour = renderer.colourAtEnd(); colour != pc::attr::kNormal)
      add(n, lastColour, "colour-left",
          std::string("la scheda finisce con i colori ") +
              (colour == pc::attr::kInverse ? "inversi" : "evidenziati") +
              " in vigore: chiudili con /N");

    // Links, line by line, with the viewer's own parseLinks on each line
    // alone: a kind found again in a later line takes that line's number.
    std::array<int, viewer::kLinkKindCount> lineOf{};
    // parseLinks reads the lines after the shown ones: a card of this line
    // alone, none shown, finds what the line gives.
    viewer::Card one;
    for (int j = shown + 1; j <= held; ++j) {
      const std::string& line = lines[static_cast<size_t>(j - 1)];
      if (!isLinkLine(line)) {
        add(n, j, "hidden-line",
            "testo nascosto: la riga viene dopo le righe mostrate e non comincia con \":\"");
      }
      one.lines.assign(1, line);
      viewer::KeySet found = viewer::parseLinks(one);
      if (found.empty() && isLinkLine(line) && options_.verbose)
        add(n, j, "comment", "commento: riga di collegamento senza etichette, ignorata");
      for (int k = 0; k < viewer::kLinkKindCount; ++k)
        if (viewer::contains(found, viewer::kLinkKinds[static_cast<size_t>(k)].key)) lineOf[k] = j;
    }
    for (int k = 0; k < viewer::kLinkKindCount; ++k) {
      if (!viewer::contains(renderer.keys(), viewer::kLinkKinds[static_cast<size_t>(k)].key))
        continue;
      const int target = renderer.target(k);
      // Recorded before the target is judged; checkReach leaves out the numbers that are not
      // present. Two keys to the same card give two entries, and the walk passes over the second.
      links_[n].push_back(target);
      const std::string label = labelName(k) + "=";
      if (target < 1)
        add(n, lineOf[k], "link-invalid",
            "il collegamento " + label + " porta alla scheda" + pc::numberText(target) +
                ": le schede sono numerate da 1")
            .target = target;
      else if (!present_.count(target))
        add(n, lineOf[k], "link-missing",
            "il collegamento " + label + " porta alla scheda" + pc::numberText(target) +
                ", che non esiste")
            .target = target;
    }
  }

  void checkReach() {
    // Without card 1 there is no starting point and each card would be called unreachable;
    // checkCards has already reported the missing card.
    if (!present_.count(1)) return;
    // Breadth-first walk from card 1. insert tells whether a number is new, so each card is queued
    // once and circles of links end: with links 1 to 2, 2 to 1 and 3 to 2, cards 1 and 2 are
    // reached and 3 is reported.
    std::set<int> reached{1};
    std::deque<int> todo{1};
    while (!todo.empty()) {
      int c = todo.front();
      todo.pop_front();
      for (int t : links_[c])
        if (present_.count(t) && reached.insert(t).second) todo.push_back(t);
    }
    for (int c : present_)
      if (!reached.count(c))
        add(c, 0, "unreachable", "nessun collegamento porta qui dalla scheda 1");
  }

  const Hypertext& h_;
  const CheckOptions& options_;
  std::vector<Finding> found_;
  std::set<int> present_;
  std::map<int, std::vector<int>> links_;
  bool lfText_ = false;      // no line ends in CR LF
  std::vector<Code> codes_;  // the codes of the line being checked
};

// CP437 as UTF-8 for JSON: control bytes stay the characters they are, for
// jsonString to escape, NUL included; the rest as their glyphs.
std::string jsonText(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    // The cast matters where char is signed: 0x8A would be negative there and pass for ASCII
    // instead of being converted to UTF-8.
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80)
      out += ch;
    else
      pc::appendUtf8(out, pc::cp437ToUnicode(b));
  }
  return out;
}

const std::string& fileOf(const Hypertext& h, const Finding& f) {
  return f.aboutIndex ? h.indexName : h.textName;
}

constexpr char kHelp[] =
    N_("Usage: cardcheck [--verbose] [--format=text|json | --graph] NAME\n"
       "\n"
       "Checks the card hypertext NAME.TXT (and NAME.IND when it is there) the way\n"
       "the viewers NAVO and KEYCARDS read it, and lists one finding per line with\n"
       "the card and its line: first a text still in UTF-8 or with LF line ends\n"
       "(what that leads to follows), then links to missing cards or to 0, cards\n"
       "that no link reaches from card 1, a missing card 1, more than 16 lines to\n"
       "show, lines wider than 75 columns, more than 35 lines, hidden text, lines\n"
       "ending in LF alone or longer than 255 characters, an index older than the\n"
       "text or damaged, a text or an index larger than the viewers read, markup\n"
       "codes that show nothing, and colours left in force at the end of a card.\n"
       "A finding that repeats in a card is listed once, with its count.\n"
       "\n"
       "  --verbose        also list comments (link lines that hold no label)\n"
       "  --graph          print the links as a Graphviz graph instead (titles,\n"
       "                   edges by key, unreachable cards dashed in red), e.g.\n"
       "                   cardcheck --graph NAME | dot -Tsvg > name.svg\n"
       "  --format=json    a JSON array of findings, for tools\n"
       "  --format=text    plain lines, FILE:LINE: scheda N, riga M: ... (default)\n"
       "  --help           show this text and exit\n"
       "  --version        show the version and exit\n"
       "\n"
       "Exit status: 0 no findings, 1 findings, 2 the files cannot be read (or\n"
       "memory ran out).\n"
       "\n"
       "See the manual page: man cardcheck\n");

}  // namespace

std::vector<Finding> checkHypertext(const Hypertext& h, const CheckOptions& options) {
  return Checker(h, options).run();
}

std::string formatPlain(const Hypertext& h, const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += escapedText(fileOf(h, f));
    std::string line;
    // A full line reads NAME.TXT:43: scheda 5, riga 3: and then the message. Each part whose
    // number is 0 is left out, so a finding about the whole file can have just the name and the
    // message.
    if (f.fileLine > 0) line += ":" + to_string(f.fileLine);
    line += ": ";
    if (f.card > 0) {
      line += "scheda" + pc::numberText(f.card);
      if (f.line > 0) line += ", riga" + pc::numberText(f.line);
      line += ": ";
    }
    out += glyphText(line + f.message) + "\n";
  }
  return out;
}

std::string formatJson(const Hypertext& h, const std::vector<Finding>& findings) {
  std::string out = "[";
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    auto number = [](long v) { return v > 0 ? to_string(v) : std::string("null"); };
    out += i ? ",\n" : "\n";
    out += "{\"file\":" + jsonString(jsonText(fileOf(h, f))) + ",\"card\":" + number(f.card) +
           ",\"line\":" + number(f.line) +
           ",\"fileLine\":" + number(static_cast<long>(f.fileLine)) +
           ",\"kind\":" + jsonString(f.kind) + ",\"message\":" + jsonString(jsonText(f.message));
    // The kind decides, not the value, because 0 and negative numbers are real targets of a bad
    // link.
    if (f.kind == "link-missing" || f.kind == "link-invalid")
      out += ",\"target\":" + to_string(f.target);
    if (f.count > 1) out += ",\"count\":" + to_string(f.count);
    out += "}";
  }
  return out + (findings.empty() ? "]\n" : "\n]\n");
}

namespace {

int check(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
          std::ostream& err) {
  CheckOptions options;
  bool json = false;
  bool graph = false;
  const ToolLine line =
      readToolLine(args, "cardcheck", kHelp,
                   {"--verbose", "--format=json", "--format=text", "--graph"}, out, err);
  if (line.done) return *line.done;
  for (const std::string& o : line.options) {
    if (o == "--verbose") options.verbose = true;
    if (o == "--graph") graph = true;
    if (o.starts_with("--format=")) json = o == "--format=json";  // the last one holds
  }
  const std::vector<std::string>& names = line.words;
  if (names.size() != 1)
    return usageError(err, "cardcheck",
                      pc::tr(names.empty() ? N_("no NAME given") : N_("one NAME only")));
  Hypertext h;
  std::string error;
  if (!loadHypertext(files, pc::utf8ToCp437(names[0]), h, error)) {
    err << "cardcheck: " << escapedText(error) << "\n";
    return 2;
  }
  std::vector<Finding> findings = checkHypertext(h, options);
  // --graph wins over --format. The findings go to formatGraph and do not affect the status, which
  // is 0 here.
  if (graph) {
    out << formatGraph(h, findings);
    return 0;
  }
  out << (json ? formatJson(h, findings) : formatPlain(h, findings));
  return findings.empty() ? 0 : 1;
}

}  // namespace

int runCardcheck(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err) {
  // The whole run happens inside withMemoryGuard, so the guard covers loading and checking as well
  // as building the output.
  return withMemoryGuard("cardcheck", err, [&] { return check(args, files, out, err); });
}

}  // namespace authoring
