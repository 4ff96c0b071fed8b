/*
 * Folds the query and each card's shown lines into plain small-letter words, so that a query word
 * matches the words it begins. runNavoFind draws the cards off screen to collect their text and
 * hands them to searchCards, which drops those lacking a query word and sorts the rest. Each hit
 * is then fitted to a console row with its words highlighted. searchWords splits both sides and
 * gives the byte offsets for the colours, so matching and highlighting follow the same rules.
 */
#include "viewer/find.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/screen.h"
#include "viewer/navo.h"
#include "viewer/offscreen.h"

namespace viewer {

namespace {

// The letters of code page 437 that carry accents or are joined, by the
// plain letters an Italian keyboard types for them.
constexpr std::pair<uint8_t, std::string_view> kLetters[] = {
    {0x80, "c"}, {0x81, "u"}, {0x82, "e"},  {0x83, "a"},  {0x84, "a"},   // Ç ü é â ä
    {0x85, "a"}, {0x86, "a"}, {0x87, "c"},  {0x88, "e"},  {0x89, "e"},   // à å ç ê ë
    {0x8A, "e"}, {0x8B, "i"}, {0x8C, "i"},  {0x8D, "i"},  {0x8E, "a"},   // è ï î ì Ä
    {0x8F, "a"}, {0x90, "e"}, {0x91, "ae"}, {0x92, "ae"}, {0x93, "o"},   // Å É æ Æ ô
    {0x94, "o"}, {0x95, "o"}, {0x96, "u"},  {0x97, "u"},  {0x98, "y"},   // ö ò û ù ÿ
    {0x99, "o"}, {0x9A, "u"}, {0x9F, "f"},  {0xA0, "a"},  {0xA1, "i"},   // Ö Ü ƒ á í
    {0xA2, "o"}, {0xA3, "u"}, {0xA4, "n"},  {0xA5, "n"},  {0xE1, "ss"},  // ó ú ñ Ñ ß
};

// Built once, on first use. A single blank marks a byte that breaks words, and searchWords
// compares with exactly that string, so the two must change together.
const std::array<std::string_view, 256>& foldTable() {
  static const std::array<std::string_view, 256> table = [] {
    static constexpr std::string_view kPlain = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::array<std::string_view, 256> t;
    t.fill(" ");
    for (size_t i = 0; i < kPlain.size(); ++i) {
      const auto c = static_cast<uint8_t>(kPlain[i]);
      t[c] = kPlain.substr(i, 1);
      // Capitals lie 32 below their small letters: 'A' (65) folds to "a" (97). Digits come before
      // 'a' and have no such twin.
      if (c >= 'a') t[c - 32] = kPlain.substr(i, 1);
    }
    for (const auto& [b, plain] : kLetters) t[b] = plain;
    return t;
  }();
  return table;
}

// The searched words, folded, each once.
std::vector<std::string> wanted(std::string_view words) {
  // A repeated query word would count twice in the scores, so "casa CASA" is kept as one "casa".
  std::vector<std::string> out;
  for (SearchWord& w : searchWords(words))
    if (std::find(out.begin(), out.end(), w.folded) == out.end())
      out.push_back(std::move(w.folded));
  return out;
}

bool begins(const SearchWord& w, const std::string& q) {
  return w.folded.starts_with(q);
}

// inTitle, whole and inOneLine count query words; places counts matches, so a text word begun by
// two query words adds two.
struct Scored {
  SearchHit hit;
  int inTitle = 0, whole = 0, inOneLine = 0, places = 0;
};

// How card c holds the words; false when some word is missing.
bool score(const SearchCard& c, const std::vector<std::string>& qs, Scored& s) {
  s.hit.card = c.number;
  std::vector<std::vector<SearchWord>> lines;
  for (const std::string& l : c.lines) lines.push_back(searchWords(l));
  std::vector<int> perLine(lines.size(), 0);
  for (const std::string& q : qs) {
    bool found = false, whole = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      bool here = false;
      for (const SearchWord& w : lines[i]) {
        if (!begins(w, q)) continue;
        here = true;
        whole = whole || w.folded == q;
        ++s.places;
      }
      if (!here) continue;
      found = true;
      ++perLine[i];
      if (i == 0) ++s.inTitle;
    }
    if (!found) return false;
    s.whole += whole;
  }
  // Some word was found, so some line holds one.
  s.inOneLine = *std::max_element(perLine.begin(), perLine.end());
  // The strict comparison keeps the first of equal lines. With matches in the title alone,
  // hit.line stays 0, and writeHit then gives the title the whole row.
  int most = 0;
  for (size_t i = 1; i < perLine.size(); ++i)
    if (perLine[i] > most) {
      most = perLine[i];
      s.hit.line = static_cast<int>(i);
    }
  return true;
}

// A text and, byte by byte, whether it shows in highlight colours.
struct Marked {
  std::string text;
  std::vector<bool> lit;
};

// The whole word lights up, not just the part searched: "istr" colours all of "istruzione".
Marked marked(std::string_view text, const std::vector<std::string>& qs) {
  Marked m{std::string(text), std::vector<bool>(text.size(), false)};
  for (const SearchWord& w : searchWords(text))
    for (const std::string& q : qs)
      if (begins(w, q))
        std::fill(m.lit.begin() + static_cast<long>(w.from),
                  m.lit.begin() + static_cast<long>(w.to), true);
  return m;
}

// At most `width` bytes of m, from a little before its first highlighted
// byte; "..." where it is cut. `width` is more than six.
Marked excerpt(const Marked& m, size_t width) {
  // With 100 bytes, a width of 40 and the first lit byte at 50, the cut runs from 39 up to 79 with
  // dots at both ends, leaving bytes 42 to 49 in sight before the word.
  if (m.text.size() <= width) return m;
  const size_t first =
      static_cast<size_t>(std::find(m.lit.begin(), m.lit.end(), true) - m.lit.begin());
  // Eight bytes before the words stay in sight after the "...".
  size_t from = first > 11 && first < m.text.size() ? first - 11 : 0;
  // Near the end of the text the window slides left to stay full; the early return above keeps the
  // subtraction from wrapping below zero.
  from = std::min(from, m.text.size() - width);
  Marked out{m.text.substr(from, width),
             std::vector<bool>(m.lit.begin() + static_cast<long>(from),
                               m.lit.begin() + static_cast<long>(from + width))};
  auto dots = [&](size_t at) {
    out.text.replace(at, 3, "...");
    std::fill(out.lit.begin() + static_cast<long>(at), out.lit.begin() + static_cast<long>(at + 3),
              false);
  };
  if (from > 0) dots(0);
  if (from + width < m.text.size()) dots(width - 3);
  return out;
}

std::string trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

void write(pc::Machine& console, const Marked& m) {
  for (size_t i = 0; i < m.text.size();) {
    const bool lit = m.lit[i];
    size_t j = i;
    while (j < m.text.size() && m.lit[j] == lit) ++j;
    console.setColor(lit ? pc::attr::kHighlight : pc::attr::kNormal);
    console.print(std::string_view(m.text).substr(i, j - i));
    i = j;
  }
  console.setColor(pc::attr::kNormal);
}

// "  12  Titolo: la riga con le parole", within the console's 80 columns.
void writeHit(pc::Machine& console, const SearchCard& c, const SearchHit& hit,
              const std::vector<std::string>& qs) {
  constexpr size_t kRoom = 80 - 6;
  constexpr size_t kTitleAtLeast = 30;
  std::string number = std::to_string(c.number);
  console.print(std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  ");
  Marked title = marked(trimmed(c.lines.empty() ? "" : c.lines[0]), qs);
  if (hit.line == 0) {
    write(console, excerpt(title, kRoom));
  } else {
    Marked line = marked(trimmed(c.lines[static_cast<size_t>(hit.line)]), qs);
    // The title gives way to the line, down to kTitleAtLeast columns.
    const size_t lineWants = std::min(line.text.size(), kRoom - 2);
    size_t titleRoom = title.text.size();
    if (titleRoom + 2 + lineWants > kRoom)
      titleRoom = std::max(kTitleAtLeast, kRoom - 2 - lineWants);
    titleRoom = std::min(titleRoom, title.text.size());
    const size_t lineRoom = kRoom - 2 - titleRoom;
    write(console, excerpt(title, titleRoom));
    console.print(": ");
    write(console, excerpt(line, lineRoom));
  }
  console.newLine();
}

void writeLine(pc::Machine& console, std::string_view text) {
  console.print(text);
  console.newLine();
}

}  // namespace

std::string_view foldedByte(uint8_t b) {
  return foldTable()[b];
}

std::vector<SearchWord> searchWords(std::string_view text) {
  std::vector<SearchWord> words;
  for (size_t i = 0; i < text.size();) {
    if (foldedByte(static_cast<uint8_t>(text[i])) == " ") {
      ++i;
      continue;
    }
    // The offsets count bytes of the original text, since the folded form can be longer: the six
    // bytes "stra\xE1e" fold to the seven letters "strasse", yet to - from is 6.
    SearchWord w;
    w.from = i;
    for (std::string_view f;
         i < text.size() && (f = foldedByte(static_cast<uint8_t>(text[i]))) != " "; ++i)
      w.folded += f;
    w.to = i;
    words.push_back(std::move(w));
  }
  return words;
}

std::vector<SearchHit> searchCards(const std::vector<SearchCard>& cards, std::string_view words) {
  const std::vector<std::string> qs = wanted(words);
  std::vector<Scored> found;
  if (qs.empty()) return {};
  for (const SearchCard& c : cards) {
    Scored s;
    if (score(c, qs, s)) found.push_back(s);
  }
  // The first difference decides: one more query word in the title outranks any number of whole
  // words or places. The card number settles full ties.
  std::stable_sort(found.begin(), found.end(), [](const Scored& a, const Scored& b) {
    if (a.inTitle != b.inTitle) return a.inTitle > b.inTitle;
    if (a.whole != b.whole) return a.whole > b.whole;
    if (a.inOneLine != b.inOneLine) return a.inOneLine > b.inOneLine;
    if (a.places != b.places) return a.places > b.places;
    return a.hit.card < b.hit.card;
  });
  std::vector<SearchHit> hits;
  for (const Scored& s : found) hits.push_back(s.hit);
  return hits;
}

int runNavoFind(pc::Machine& console, const std::vector<std::string>& words) {
  // The first argument is the whole query, which may hold several words; the second, if given,
  // names the hypertext.
  const std::string query = words.empty() ? "" : words[0];
  const std::vector<std::string> qs = wanted(query);
  if (qs.empty()) {
    writeLine(console, "Nessuna parola da cercare in \"" + query + "\"");
    return 2;
  }
  OffscreenViewer v(console.files());
  if (std::string error = v.open(baseNameOf(navoConfig(), words.size() > 1 ? words[1] : ""));
      !error.empty()) {
    writeLine(console, error);
    return 1;
  }
  // Cards that fail to load are left out without a message. The text is copied at once, as the
  // next show replaces the viewer's card.
  std::vector<SearchCard> cards;
  for (int n : v.cardNumbers())
    if (v.show(n).empty()) cards.push_back({n, shownText(v.card())});
  const std::vector<SearchHit> hits = searchCards(cards, query);
  if (hits.empty()) {
    writeLine(console, "Nessuna scheda contiene \"" + query + "\"");
    return 1;
  }
  for (const SearchHit& hit : hits) {
    auto c = std::find_if(cards.begin(), cards.end(),
                          [&](const SearchCard& x) { return x.number == hit.card; });
    writeHit(console, *c, hit, qs);
  }
  return 0;
}

}  // namespace viewer
