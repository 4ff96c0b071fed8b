/*
 * Publishes a card hypertext as a folder of static web pages. publish reads the arguments and the
 * hypertext, buildSite makes the whole site in memory as a map from file name to content, and
 * publish then writes it out. buildSite works in two passes: it draws each card off screen and
 * keeps the picture, title and links, then writes the pages, since a link is live or dead
 * depending on whether its target could be drawn. The record of written files is read before the
 * removal of stale pages and replaced after it, and that order must stay.
 */
#include "authoring/card2html.h"

#include <cctype>
#include <memory>
#include <ostream>

#include "keycards/keywords.h"
#include "platform/cp437.h"
#include "platform/messages.h"
#include "platform/run/program.h"
#include "viewer/card.h"
#include "viewer/find.h"
#include "viewer/offscreen.h"

namespace authoring {

namespace {

using std::to_string;

// The key the script binds to each link kind (KeyboardEvent.key), in
// link-kind order.
constexpr const char* kScriptKeys[viewer::kLinkKindCount] = {
    "F1", "F2",  "F3",    "F4",      "F5",        "F6",        "F7",         "F8",
    "F9", "F10", "Enter", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
};

// The classes f0 to f15 and b0 to b15 are the ones cellsToHtml writes from the low and high four
// bits of a cell's attribute. All sixteen backgrounds are needed, because the top bit counts there
// as part of the background colour.
constexpr char kStyle[] =
    R"(/* The PC text screen: 80 columns of a fixed-pitch font, the 16 colours.
   The font shrinks with a narrow window, so that the 80 columns (48 em in
   the usual fonts) and a scroll bar fit it: never a sideways scroll. */
html { background: #000; }
body { margin: 1em auto; width: 80ch; color: #aaa; background: #000;
  font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, monospace;
  font-size: min(18px, 2vw); }
pre.screen { font: inherit; line-height: 1.1; margin: 0; white-space: pre; }
h1 { font-size: 1em; font-weight: normal; color: #fff; }
nav ul, ul.cards { list-style: none; padding: 0; margin: 1em 0; }
li { margin: .15em 0; }
a { color: #55ffff; text-decoration: none; }
a:hover, a:focus { color: #ffff55; outline: none; text-decoration: underline; }
kbd { font: inherit; color: #000; background: #aaa; padding: 0 .4em; }
.dead { color: #555; }
form.search { margin: 1em 0; }
input[type=search] { font: inherit; width: 40ch; color: #fff; background: #000;
  border: 1px solid #aaa; padding: 0 .4em; }
ol.results { padding: 0; margin: 1em 0; list-style: none; }
mark { color: #fff; background: none; }
table { border-collapse: collapse; }
td { padding: 0 1.5em 0 0; }
.f0 { color: #000; } .f1 { color: #00a; } .f2 { color: #0a0; } .f3 { color: #0aa; }
.f4 { color: #a00; } .f5 { color: #a0a; } .f6 { color: #a50; } .f7 { color: #aaa; }
.f8 { color: #555; } .f9 { color: #55f; } .f10 { color: #5f5; } .f11 { color: #5ff; }
.f12 { color: #f55; } .f13 { color: #f5f; } .f14 { color: #ff5; } .f15 { color: #fff; }
.b0 { background: #000; } .b1 { background: #00a; } .b2 { background: #0a0; }
.b3 { background: #0aa; } .b4 { background: #a00; } .b5 { background: #a0a; }
.b6 { background: #a50; } .b7 { background: #aaa; } .b8 { background: #555; }
.b9 { background: #55f; } .b10 { background: #5f5; } .b11 { background: #5ff; }
.b12 { background: #f55; } .b13 { background: #f5f; } .b14 { background: #ff5; }
.b15 { background: #fff; }
)";

// The keys of the links on the page; Esc and Tab walk the browser's history.
constexpr char kScript[] = R"(<script>
document.addEventListener("keydown", function (e) {
  if (e.altKey || e.ctrlKey || e.metaKey) return;
  if (e.target && e.target.tagName === "INPUT") return;  // typed into the search box
  if (e.key === "Escape") { e.preventDefault(); history.back(); return; }
  if (e.key === "Tab" && !e.shiftKey) { e.preventDefault(); history.forward(); return; }
  if (e.key === "Enter" && document.activeElement && document.activeElement.href) return;
  if (!/^(F[0-9]+|Enter|Home|Arrow(Up|Down|Left|Right))$/.test(e.key)) return;
  var a = document.querySelector('a[data-key="' + e.key + '"]');
  if (a) { e.preventDefault(); location.href = a.href; }
});
</script>
)";

// The search box of index.html over the cards' shown text: the folding and
// the order of navo --find (viewer/find.h), in the browser. NAVO_FOLD maps
// each letter or digit of code page 437 to its folded form (anything else
// breaks words), NAVO_CARDS holds each card's number and shown lines,
// title first.
constexpr char kSearchScript[] = R"(
(function () {
  "use strict";
  function words(text) {
    var list = [], w = null, i = 0;
    for (var ch of text) {
      var f = NAVO_FOLD[ch];
      if (f === undefined) {
        if (w) { w.to = i; list.push(w); w = null; }
      } else {
        if (!w) w = { from: i, folded: "" };
        w.folded += f;
      }
      i += ch.length;
    }
    if (w) { w.to = i; list.push(w); }
    return list;
  }
  function wanted(query) {
    var qs = [];
    words(query.normalize("NFC")).forEach(function (w) {
      if (qs.indexOf(w.folded) < 0) qs.push(w.folded);
    });
    return qs;
  }
  function score(card, qs) {
    var lines = card[1].map(words), perLine = lines.map(function () { return 0; });
    var s = { card: card, line: 0, inTitle: 0, whole: 0, inOneLine: 0, places: 0 };
    for (var q of qs) {
      var found = false, whole = false;
      lines.forEach(function (ws, i) {
        var here = false;
        ws.forEach(function (w) {
          if (!w.folded.startsWith(q)) return;
          here = true;
          whole = whole || w.folded === q;
          s.places++;
        });
        if (!here) return;
        found = true;
        perLine[i]++;
        if (i === 0) s.inTitle++;
      });
      if (!found) return null;
      if (whole) s.whole++;
    }
    s.inOneLine = Math.max.apply(null, perLine);
    for (var i = 1, most = 0; i < perLine.length; i++)
      if (perLine[i] > most) { most = perLine[i]; s.line = i; }
    return s;
  }
  function search(query) {
    var qs = wanted(query), found = [];
    if (!qs.length) return { qs: qs, hits: found };
    NAVO_CARDS.forEach(function (c) { var s = score(c, qs); if (s) found.push(s); });
    found.sort(function (a, b) {
      return b.inTitle - a.inTitle || b.whole - a.whole || b.inOneLine - a.inOneLine ||
             b.places - a.places || a.card[0] - b.card[0];
    });
    return { qs: qs, hits: found };
  }
  function trimmed(s) { return s.replace(/^ +| +$/g, ""); }
  function marked(text, qs) {
    var out = document.createDocumentFragment(), at = 0;
    words(text).forEach(function (w) {
      if (!qs.some(function (q) { return w.folded.startsWith(q); })) return;
      out.append(text.slice(at, w.from));
      var m = document.createElement("mark");
      m.textContent = text.slice(w.from, w.to);
      out.append(m);
      at = w.to;
    });
    out.append(text.slice(at));
    return out;
  }
  var form = document.querySelector("form.search"), box = document.getElementById("search");
  var results = document.getElementById("results");
  if (!form || !box || !results) return;
  form.hidden = false;
  form.addEventListener("submit", function (e) { e.preventDefault(); });
  function show() {
    var r = search(box.value);
    results.textContent = "";
    if (!r.qs.length) return;
    if (!r.hits.length) {
      var none = document.createElement("li");
      none.className = "dead";
      none.textContent = "Nessuna scheda contiene \u201c" + box.value + "\u201d";
      results.append(none);
      return;
    }
    r.hits.forEach(function (h) {
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = "card-" + h.card[0] + ".html";
      a.textContent = "scheda " + h.card[0];
      li.append(a, " ", marked(trimmed(h.card[1][0] || ""), r.qs));
      if (h.line) li.append(": ", marked(trimmed(h.card[1][h.line]), r.qs));
      results.append(li);
    });
  }
  box.addEventListener("input", show);
  if (box.value) show();
})();
)";

// Code page 437 as the glyphs the card pages show, byte for byte.
std::string glyphs(std::string_view cp437) {
  std::string out;
  for (char c : cp437) pc::appendUtf8(out, pc::cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// Makes search.js from two tables and the fixed script. The folding comes from viewer::foldedByte,
// so the browser folds letters by the viewer's own table; both the keys and the card lines pass
// through glyphs, so a character of a line is found under the same key.
std::string searchScript(const std::vector<viewer::SearchCard>& cards) {
  std::string fold = "var NAVO_FOLD = {";
  for (int b = 0; b < 256; ++b) {
    const std::string_view f = viewer::foldedByte(static_cast<uint8_t>(b));
    // A byte that folds to a blank gets no entry: the lookup in the browser then gives undefined,
    // which words() takes as the end of a word.
    if (f == " ") continue;
    if (fold.back() != '{') fold += ",";
    fold += jsonString(glyphs(std::string(1, static_cast<char>(b)))) + ":" + jsonString(f);
  }
  std::string list = "var NAVO_CARDS = [\n";
  for (const viewer::SearchCard& c : cards) {
    list += "[" + to_string(c.number) + ", [";
    for (size_t i = 0; i < c.lines.size(); ++i)
      list += (i ? ", " : "") + jsonString(glyphs(c.lines[i]));
    list += "]],\n";
  }
  // The tables stand before the script because it reads them as soon as it runs if the box already
  // holds text. "use strict" must come before every other statement to take effect.
  return "// card2html: what the search box of index.html searches, and how.\n\"use strict\";\n" +
         fold + "};\n" + list + "];\n" + kSearchScript;
}

std::string cardFile(int n) {
  return "card-" + to_string(n) + ".html";
}

std::string cellText(const pc::Cell& c) {
  std::string s;
  pc::appendUtf8(s, pc::cp437ToUnicode(c.ch));
  return s;
}

// The title as drawn inside the frame, blanks around it dropped.
std::string titleOf(const pc::TextScreen& screen, const viewer::Rect& frame) {
  std::string t;
  // The title is in the first row inside the border, between the border columns: a frame from
  // column 1 to 80 is searched from 2 to 79. In a blank row from ends up past to, and the title is
  // empty.
  const int row = frame.top + 1;
  int from = frame.left + 1, to = frame.right - 1;
  while (from <= to && screen.at(row, from).ch == ' ') ++from;
  while (to >= from && screen.at(row, to).ch == ' ') --to;
  for (int c = from; c <= to; ++c) t += cellText(screen.at(row, c));
  return t;
}

// title is escaped here and must come as plain text; body is put in as it is, so its parts must be
// escaped before.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
         htmlEscape(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n" + body +
         kScript + "</body>\n</html>\n";
}

// What is kept of a card once the renderer has gone on to the next. title is still plain text,
// while screen is ready HTML and must not be escaped again.
struct Drawn {
  std::string title;                       // UTF-8
  std::string screen;                      // the frame's rows, HTML
  std::vector<std::pair<int, int>> links;  // link kind, target
};

// The card file names must be in site before this is called, as it looks up card-1.html there.
// Where card 1 was left out, no element carries the Home key and the script leaves that key to the
// browser.
std::string fixedLinks(const Site& site, const SiteOptions& options) {
  std::string s = "<ul class=\"fixed\">\n";
  if (site.count(cardFile(1)))
    s += "<li><a href=\"card-1.html\" data-key=\"Home\"><kbd>Home</kbd> scheda base</a></li>\n";
  s += "<li><kbd>Esc</kbd> indietro, <kbd>Tab</kbd> avanti tra le schede viste</li>\n"
       "<li><a href=\"index.html\">Elenco delle schede</a></li>\n";
  if (options.keywords) s += "<li><a href=\"keywords.html\">Parole chiave</a></li>\n";
  return s + "</ul>\n";
}

// A target missing from drawn may be absent from the hypertext or be a card that could not be
// shown; both get the same text. The title is escaped here, so the result goes into HTML as it is.
std::string cardLink(const std::map<int, Drawn>& drawn, int target) {
  auto it = drawn.find(target);
  std::string s = "scheda" + pc::cp437ToUtf8(pc::numberText(target));
  if (it == drawn.end()) return s + " (non esiste)";
  return s + ": " + htmlEscape(it->second.title);
}

}  // namespace

// Each input byte is looked at once, so the ampersand of a replacement is not escaped again. Both
// kinds of quotes are covered, which lets the result stand in an attribute too, and the bytes of a
// UTF-8 character outside ASCII pass unchanged.
std::string htmlEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Writes the rows from top to bottom, both included, one line each, with a span for each run of
// cells that share an attribute other than the normal one. Attribute 30, hex 1E, gives the classes
// f14 and b1: 30 & 15 is 14 and 30 >> 4 is 1.
std::string cellsToHtml(const pc::TextScreen& screen, int top, int bottom) {
  const pc::Cell blank{' ', pc::attr::kNormal};
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    // Only blanks in the normal attribute are dropped at the end of a row; a coloured blank is
    // visible and stays. A row of nothing else brings last to 0 and gives an empty line.
    int last = screen.columns();
    while (last >= 1 && screen.at(row, last) == blank) --last;
    // The inner loop moves col on by at least one, since the first cell matches its own attribute,
    // so this loop needs no step.
    for (int col = 1; col <= last;) {
      const uint8_t a = screen.at(row, col).attr;
      std::string run;
      for (; col <= last && screen.at(row, col).attr == a; ++col)
        run += cellText(screen.at(row, col));
      run = htmlEscape(run);
      if (a == pc::attr::kNormal)
        out += run;
      else
        out += "<span class=\"f" + to_string(a & 15) + " b" + to_string(a >> 4) + "\">" + run +
               "</span>";
    }
    out += "\n";
  }
  return out;
}

Site buildSite(const Hypertext& h, const SiteOptions& options, std::vector<std::string>& warnings) {
  if (h.indexPresent && h.index != h.freshIndex)
    warnings.push_back(pc::cp437ToUtf8(h.indexName) +
                       ": l'indice non corrisponde al testo; le schede sono lette dove il "
                       "testo le pone (ricostruisci l'indice con l'indicizzatore)");
  std::map<int, Drawn> drawn;
  std::vector<viewer::SearchCard> searchCards;
  // One renderer serves all the cards, and its card, screen, frame, keys and targets are those of
  // the last show() call, so all that a page needs is copied into d before the next turn.
  CardRenderer renderer(h);
  for (int n : cardNumbers(h)) {
    std::string error = renderer.show(n);
    if (!error.empty()) {
      warnings.push_back("scheda" + pc::cp437ToUtf8(pc::numberText(n)) +
                         " lasciata fuori: " + pc::cp437ToUtf8(error));
      // A card left out here has no page and no search entry, links to it come out dead, and
      // publish returns 1 once the rest is written.
      continue;
    }
    searchCards.push_back({n, viewer::shownText(renderer.card())});
    Drawn d;
    const viewer::Rect& f = renderer.frame();
    d.title = titleOf(renderer.screen(), f);
    d.screen = cellsToHtml(renderer.screen(), f.top, f.bottom);
    // k is the link kind's number, used for kLinkKinds, for target() and later for kScriptKeys, so
    // the three must keep one order: kind 10 is Enter in kScriptKeys. A kind whose key the card
    // does not offer is passed over.
    for (int k = 0; k < viewer::kLinkKindCount; ++k)
      if (viewer::contains(renderer.keys(), viewer::kLinkKinds[static_cast<size_t>(k)].key))
        d.links.emplace_back(k, renderer.target(k));
    drawn[n] = std::move(d);
  }

  Site site;
  for (const auto& [n, d] : drawn) site[cardFile(n)];  // known before the links are written
  // One list serves every page. It is built after the loop above because it asks site about card
  // 1.
  const std::string fixed = fixedLinks(site, options);
  for (const auto& [n, d] : drawn) {
    std::string body = "<main>\n<pre class=\"screen\">\n" + d.screen + "</pre>\n" +
                       "<nav aria-label=\"Collegamenti\">\n<ul class=\"links\">\n";
    for (auto [k, target] : d.links) {
      const std::string what = "<kbd>" +
                               glyphText(viewer::kLinkKinds[static_cast<size_t>(k)].keyName) +
                               "</kbd> " + cardLink(drawn, target);
      // A dead link gets neither href nor data-key, so the script finds nothing to follow for its
      // key.
      if (drawn.count(target))
        body += "<li><a href=\"" + cardFile(target) + "\" data-key=\"" + kScriptKeys[k] + "\">" +
                what + "</a></li>\n";
      else
        body += "<li class=\"dead\">" + what + "</li>\n";
    }
    body += "</ul>\n" + fixed + "</nav>\n</main>\n";
    site[cardFile(n)] = page(
        options.name + " - scheda" + pc::cp437ToUtf8(pc::numberText(n)) + ": " + d.title, body);
  }

  // The search box shows once its script runs; without it the list is all.
  std::string list = "<main>\n<h1>" + htmlEscape(options.name) +
                     ": elenco delle schede</h1>\n"
                     "<form class=\"search\" role=\"search\" hidden>\n"
                     "<label for=\"search\">Cerca nel testo:</label>\n"
                     "<input type=\"search\" id=\"search\" autocomplete=\"off\" "
                     "spellcheck=\"false\">\n</form>\n"
                     "<ol class=\"results\" id=\"results\" aria-live=\"polite\"></ol>\n"
                     "<ul class=\"cards\">\n";
  for (const auto& [n, d] : drawn)
    list += "<li><a href=\"" + cardFile(n) + "\">scheda" + pc::cp437ToUtf8(pc::numberText(n)) +
            "</a> " + htmlEscape(d.title) + "</li>\n";
  // The search script is loaded after the form and the results list, since it looks them up at
  // once and gives up if one is missing.
  list += "</ul>\n<nav aria-label=\"Collegamenti\">\n" + fixed + "</nav>\n</main>\n" +
          "<script src=\"search.js\"></script>\n";
  site["index.html"] = page(options.name + " - elenco delle schede", list);
  site["search.js"] = searchScript(searchCards);

  if (options.keywords) {
    keycards::KeywordTable table;
    keycards::loadKeywords(table);
    std::string body =
        "<main>\n<h1>" + htmlEscape(options.name) + ": parole chiave</h1>\n<table>\n";
    // The table counts from 1, with count included. A keyword whose card was not drawn stays in
    // the list, without a link.
    for (int i = 1; i <= table.count; ++i) {
      const int card = table.card(i);
      body += "<tr><td>" + htmlEscape(pc::cp437ToUtf8(table.name(i))) + "</td><td>";
      if (drawn.count(card))
        body += "<a href=\"" + cardFile(card) + "\">" + cardLink(drawn, card) + "</a>";
      else
        body += "<span class=\"dead\">" + cardLink(drawn, card) + "</span>";
      body += "</td></tr>\n";
    }
    body += "</table>\n<nav aria-label=\"Collegamenti\">\n" + fixed + "</nav>\n</main>\n";
    site["keywords.html"] = page(options.name + " - parole chiave", body);
  }
  site["style.css"] = kStyle;
  return site;
}

namespace {

constexpr char kHelp[] =
    N_("Usage: card2html NAME DIR\n"
       "\n"
       "Publishes the card hypertext NAME.TXT (with NAME.IND) as static web pages\n"
       "in the folder DIR, made if needed: card-N.html for every card, drawn as the\n"
       "viewer draws it, index.html listing the cards, style.css, and keywords.html\n"
       "with the keyword table when NAME is KEYCARDS. In the browser the function\n"
       "keys, the arrows, Return and Home follow the card's links, Esc and Tab go\n"
       "back and forward; the links work without the script too.\n"
       "\n"
       "  --help           show this text and exit\n"
       "  --version        show the version and exit\n"
       "\n"
       "Exit status: 0 done, 1 done but some card could not be read, 2 nothing\n"
       "written.\n"
       "\n"
       "See the manual page: man card2html\n");

// The last part of a path, for the page titles and the KEYCARDS test.
std::string lastPart(const std::string& name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Compares regardless of case. toupper is undefined for negative values other than EOF, hence the
// casts for bytes from 128 up.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

namespace {

// "card-" digits ".html": the names this program gives card pages.
bool isCardPageName(std::string_view name) {
  constexpr std::string_view kHead = "card-", kTail = ".html";
  // The comparison is <=, so that at least one character is left for the digits: card-.html has 10
  // characters and fails, card-7.html has 11 and passes.
  if (name.size() <= kHead.size() + kTail.size() || !name.starts_with(kHead) ||
      !name.ends_with(kTail))
    return false;
  for (char c : name.substr(kHead.size(), name.size() - kHead.size() - kTail.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

// Every name a run may write; a name outside these is never removed, whatever
// a record says.
bool isOwnName(std::string_view name) {
  return isCardPageName(name) || name == "index.html" || name == "keywords.html" ||
         name == "style.css" || name == "search.js";
}

// What a run wrote into the folder, one name a line after the first line,
// so the next run removes its own pages and nothing else. Written last.
constexpr std::string_view kRecord = ".card2html-files";
// recordedNames takes a file for a record only when it begins with this line, so after a change of
// the text the records of earlier runs no longer count and their stale pages stay.
constexpr std::string_view kRecordHead = "# card2html: files of its last run in this folder\n";
// That is 1,048,576 bytes; 2000 names like card-2000.html, 15 bytes each with the line end, take
// about 30,000.
constexpr int64_t kLongestRecord = 1 << 20;  // far above the 2000 pages a run can write

// Whatever goes wrong gives an empty list: no file, a size out of bounds, a short read or another
// first line. The caller then removes nothing, which leaves stale pages but costs no file.
std::vector<std::string> recordedNames(pc::Files& files, const std::string& path) {
  std::unique_ptr<pc::File> f = files.open(path, pc::OpenMode::kRead);
  const int64_t size = f ? f->size() : -1;
  if (size < 0 || size > kLongestRecord) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (f->readAt(0, bytes.data(), bytes.size()) != size || !bytes.starts_with(kRecordHead))
    return {};
  std::vector<std::string> names;
  for (size_t at = kRecordHead.size(), end; at < bytes.size(); at = end + 1) {
    end = bytes.find('\n', at);
    if (end == std::string::npos) break;  // a line cut short is no name
    names.push_back(bytes.substr(at, end - at));
  }
  return names;
}

// Apart from what readToolLine settles, returns 0 when every card has its page, 1 when the site is
// written but some card was left out, and 2 on an error in the arguments, the reading or the
// writing.
int publish(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
            std::ostream& err) {
  const ToolLine line = readToolLine(args, "card2html", kHelp, {}, out, err);
  if (line.done) return *line.done;
  const std::vector<std::string>& words = line.words;
  if (words.size() != 2) return usageError(err, "card2html", pc::tr("NAME and DIR wanted"));
  Hypertext h;
  std::string error;
  if (!loadHypertext(files, pc::utf8ToCp437(words[0]), h, error)) {
    err << "card2html: " << pc::cp437ToUtf8(error) << "\n";
    return 2;
  }
  SiteOptions options;
  options.name = lastPart(words[0]);
  options.keywords = sameLetters(options.name, "KEYCARDS");
  std::vector<std::string> warnings;
  Site site = buildSite(h, options, warnings);
  for (const std::string& w : warnings) err << "card2html: " << w << "\n";
  size_t cardPages = 0;
  // The test adds 0 or 1. The fixed files, such as index.html and search.js, do not begin with
  // card-, so this counts card pages alone.
  for (const auto& [name, content] : site) cardPages += name.starts_with("card-");
  const bool cardsLeftOut = cardPages < cardNumbers(h).size();

  // Each file is written new and renamed over its name: whatever stood
  // there (a link, a FIFO) is replaced, never written through.
  const std::string dir = pc::utf8ToCp437(words[1]);
  auto inDir = [&](std::string_view name) { return dir + "/" + std::string(name); };
  files.makeFolders(dir);
  for (const auto& [name, content] : site) {
    if (!pc::replaceWhole(files, inDir(name), content)) {
      err << "card2html: non riesco a scrivere " << pc::cp437ToUtf8(inDir(name)) << "\n";
      return 2;
    }
  }
  // Pages an earlier run recorded and this hypertext no longer has would
  // stay reachable by their old links: those go, nothing else. One that
  // cannot be removed stays recorded for the next run.
  std::string record(kRecordHead);
  // The new record starts with the files just written, and the loop below adds old names still on
  // disk. The old record is read there, so it must not be replaced before.
  for (const auto& [name, content] : site) record += name + "\n";
  for (const std::string& name : recordedNames(files, inDir(kRecord))) {
    // If card 12 has left the hypertext, card-12.html is in the old record but not in site, and
    // goes. A name still in use or not of the program's own kind is passed over.
    if (site.count(name) || !isOwnName(name)) continue;
    // When remove fails, idOf tells whether the file is still there: only then is the name
    // recorded again, so a page already gone drops out.
    if (!files.remove(inDir(name)) && files.idOf(inDir(name))) record += name + "\n";
  }
  if (!pc::replaceWhole(files, inDir(kRecord), record)) {
    err << "card2html: non riesco a scrivere " << pc::cp437ToUtf8(inDir(kRecord)) << "\n";
    return 2;
  }
  out << "card2html: " << site.size() << " file in " << words[1] << "\n";
  return cardsLeftOut ? 1 : 0;
}

}  // namespace

int runCard2html(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err) {
  // publish does all the work, and its status comes back through the guard as the tool's own.
  return withMemoryGuard("card2html", err, [&] { return publish(args, files, out, err); });
}

}  // namespace authoring
