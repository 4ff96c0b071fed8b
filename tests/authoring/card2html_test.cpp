// card2html: the cells of a drawn card turned into HTML, the pages of a
// small hypertext, and the program writing them into a folder.
#include "authoring/card2html.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "authoring/cardcheck.h"
#include "cards/scan.h"
#include "platform/cp437.h"
#include "tests/authoring/outside_files.h"
#include "tests/authoring/tool_run.h"
#include "tests/support/tempdir.h"
#include "viewer/find.h"

namespace {

std::string crlf(std::string_view source) {
  std::string out;
  for (char c : source) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

authoring::Hypertext fresh(const std::string& text) {
  return authoring::makeHypertext("T.TXT", "T.IND", text,
                                  cards::indexBytes(cards::scanText(text).cards), true);
}

bool has(const std::string& page, const std::string& piece) {
  return page.find(piece) != std::string::npos;
}

TEST(Card2html, CellsToHtml) {
  pc::TextScreen screen;
  screen.setCursor(1, 1);
  screen.write("a<b");
  screen.setColor(pc::attr::kInverse);
  screen.write("\"&'");
  screen.setColor(pc::attr::kNormal);
  screen.write("  \xC9\x82");  // blanks, then a frame corner and an e acute in CP437
  screen.setCursor(2, 3);
  screen.setColor(pc::attr::make(14, 1));
  screen.write(" ");  // a coloured blank at the end of a row is kept
  EXPECT_EQ(authoring::cellsToHtml(screen, 1, 3),
            "a&lt;b<span class=\"f0 b7\">&quot;&amp;&#39;</span>  \xE2\x95\x94\xC3\xA9\n"
            "  <span class=\"f14 b1\"> </span>\n"
            "\n");
}

// Card 1 links to card 2 by F1 and to a missing card by the Right arrow;
// its highlight runs over a line end; card 2 has text that looks like HTML.
const std::string kSmall = crlf(
    "@ 1\n/I Uno /N\nvai /HF1/N, /Hpoi\navanti/N\n:F1=2 D=9\n"
    "@ 2\n/H <Due> & \"tre\" /N\ncaf\x82 /A\n:R=1 ../../etc=1\n@\n");

// The same with a card 9 more.
const std::string kSmallAndNine = kSmall.substr(0, kSmall.size() - 3) + crlf("@ 9\nNove\n@\n");

TEST(Card2html, PagesOfASmallHypertext) {
  std::vector<std::string> warnings;
  authoring::Site site = authoring::buildSite(fresh(kSmall), {.name = "PROVA"}, warnings);
  EXPECT_TRUE(warnings.empty());
  std::vector<std::string> names;
  for (const auto& [name, content] : site) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"card-1.html", "card-2.html", "index.html",
                                             "search.js", "style.css"}));

  const std::string& one = site["card-1.html"];
  EXPECT_TRUE(has(one, "<title>PROVA - scheda 1: Uno</title>"));
  // The highlight set on line 2 is still in force at the start of line 3.
  EXPECT_TRUE(has(one, "<span class=\"f15 b0\">poi</span>"));
  EXPECT_TRUE(has(one, "\xE2\x95\x91 <span class=\"f15 b0\">avanti</span>"));
  EXPECT_TRUE(has(one,
                  "<a href=\"card-2.html\" data-key=\"F1\"><kbd>F1</kbd> scheda 2: "
                  "&lt;Due&gt; &amp; &quot;tre&quot;</a>"));
  // A link to a card that is not there is no link.
  EXPECT_TRUE(has(one, "<li class=\"dead\"><kbd>\xE2\x86\x92</kbd> scheda 9 (non esiste)</li>"));
  EXPECT_FALSE(has(one, "card-9.html"));
  EXPECT_TRUE(has(one, "<a href=\"card-1.html\" data-key=\"Home\">"));
  EXPECT_TRUE(has(one, "<script>"));

  const std::string& two = site["card-2.html"];
  EXPECT_FALSE(has(two, "<Due>"));
  EXPECT_TRUE(has(two, "caf\xC3\xA9 \xE2\x86\x91"));  // CP437 e acute and /A as UTF-8
  EXPECT_TRUE(has(two, "data-key=\"Enter\""));
  EXPECT_TRUE(has(site["index.html"], "<a href=\"card-2.html\">scheda 2</a> &lt;Due&gt;"));
  EXPECT_TRUE(has(site["style.css"], ".f15 { color: #fff; }"));
}

// The search box's index: the folding is navo --find's own, byte for byte,
// and each card is its shown text, as JavaScript strings.
TEST(Card2html, SearchIndex) {
  std::vector<std::string> warnings;
  authoring::Site site = authoring::buildSite(
      fresh(crlf("@ 1\n/HPerch\x82/N no\nun \"tra\" \\ e /S\n:F1=2 nascosta\n@ 2\nDue\n@\n")),
      {.name = "PROVA"}, warnings);
  const std::string& js = site["search.js"];
  for (int b = 0; b < 256; ++b) {
    std::string glyph;
    pc::appendUtf8(glyph, pc::cp437ToUnicode(static_cast<uint8_t>(b)));
    const std::string_view fold = viewer::foldedByte(static_cast<uint8_t>(b));
    const std::string entry = "\"" + glyph + "\":\"" + std::string(fold) + "\"";
    EXPECT_EQ(has(js, entry), fold != " ") << b << " " << entry;
  }
  EXPECT_TRUE(has(js, "\"\xC3\xA9\":\"e\""));  // é
  EXPECT_TRUE(has(js,
                  "var NAVO_CARDS = [\n"
                  "[1, [\"Perch\xC3\xA9 no\", \"un \\\"tra\\\" \\\\ e \xE2\x86\x90\"]],\n"
                  "[2, [\"Due\"]],\n"
                  "];\n"));
  const std::string& index = site["index.html"];
  EXPECT_TRUE(has(index, "<form class=\"search\" role=\"search\" hidden>"));
  EXPECT_TRUE(has(index, "<input type=\"search\" id=\"search\""));
  EXPECT_TRUE(has(index, "<script src=\"search.js\"></script>"));
  EXPECT_FALSE(has(site["card-1.html"], "search.js"));
}

TEST(Card2html, KeywordPage) {
  std::vector<std::string> warnings;
  auto h = fresh(crlf("@ 1\nBase\n:F1=50\n@ 50\nABS\n:R=1\n@\n"));
  authoring::Site site = authoring::buildSite(h, {.name = "KEYCARDS", .keywords = true}, warnings);
  ASSERT_TRUE(site.count("keywords.html"));
  const std::string& table = site["keywords.html"];
  EXPECT_TRUE(has(table, "<tr><td>ABS()</td><td><a href=\"card-50.html\">scheda 50: ABS</a>"));
  // Entries whose card is not in this hypertext stay text.
  EXPECT_TRUE(has(table, "<tr><td>WRITE#</td><td><span class=\"dead\">scheda 238 (non esiste)"));
  EXPECT_TRUE(has(site["card-1.html"], "<a href=\"keywords.html\">"));
}

using tool_run::Outcome;
Outcome card2html(const std::vector<std::string>& args) {
  return tool_run::run(authoring::runCard2html, args);
}

TEST(Card2html, Program) {
  testing_support::TempDir dir;
  dir.write("PROVA.TXT", kSmall);
  const std::string out = dir.path() + "/sito/nuovo";
  Outcome done = card2html({dir.path() + "/PROVA", out});
  EXPECT_EQ(done.status, 0) << done.err;
  for (const char* name : {"card-1.html", "card-2.html", "index.html", "search.js", "style.css"})
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + name)) << name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 6);  // and the record

  // Run again after the hypertext lost a card: the page an earlier run
  // wrote for it goes, a file the program never writes stays.
  dir.write("PIU.TXT", kSmallAndNine);
  EXPECT_EQ(card2html({dir.path() + "/PIU", out}).status, 0);
  ASSERT_TRUE(std::filesystem::exists(out + "/card-9.html"));
  dir.write("sito/nuovo/card-9.html.bak", "mine");
  dir.write("sito/nuovo/note.html", "mine");
  EXPECT_EQ(card2html({dir.path() + "/PROVA", out}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(out + "/card-9.html"));
  EXPECT_TRUE(std::filesystem::exists(out + "/card-9.html.bak"));
  EXPECT_TRUE(std::filesystem::exists(out + "/note.html"));
  EXPECT_TRUE(std::filesystem::exists(out + "/card-2.html"));

  // A stale index is said, and the cards are read where the text has them.
  dir.write("PROVA.IND", std::string(12, '\0'));
  Outcome stale = card2html({dir.path() + "/PROVA", dir.path() + "/altro"});
  EXPECT_EQ(stale.status, 0);
  EXPECT_TRUE(has(stale.err, "non corrisponde al testo"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/altro/card-2.html"));

  dir.write("file", "x");
  struct Failing {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Failing> failing = {
      {{dir.path() + "/NESSUNO", out}, "Non riesco a leggere il file dati"},
      {{dir.path() + "/PROVA", dir.path() + "/file"}, "non riesco a scrivere"},
      {{dir.path() + "/PROVA"}, "NAME and DIR"},
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.says);
    Outcome r = card2html(f.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, f.says)) << r.err;
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// What stands at a page's name is replaced, never written through: a link's
// target stays as it was, a FIFO is not waited on (it has a reader here, so
// a program that opened it would leave its mark instead of hanging).
// An unknown option is echoed with its control bytes shown, never sent to
// the terminal (an OSC sequence would set its title).
TEST(Card2html, AnUnknownOptionIsShownNeverSent) {
  const Outcome r = card2html({"--\x1B]0;preso\x07", "X", "Y"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find_first_of("\x1B\x07"), std::string::npos) << r.err;
  EXPECT_TRUE(has(r.err, "\\x1B]0;preso\\x07")) << r.err;
}

TEST(Card2html, WritesNoPageThroughWhatStandsInTheFolder) {
  testing_support::TempDir dir;
  dir.write("PROVA.TXT", kSmall);
  dir.write("fuori/vittima", "segreto");
  std::filesystem::create_directory(dir.path() + "/sito");
  auto at = [&](const char* name) { return dir.path() + "/sito/" + name; };
  ASSERT_EQ(::symlink("../fuori/vittima", at("index.html").c_str()), 0);
  ASSERT_EQ(
      ::symlink(std::string(dir.path() + "/fuori/vittima").c_str(), at("card-1.html").c_str()), 0);
  ASSERT_EQ(::symlink("../fuori/manca", at("card-2.html").c_str()), 0);
  ASSERT_EQ(::mkfifo(at("style.css").c_str(), 0600), 0);
  int reader = ::open(at("style.css").c_str(), O_RDONLY | O_NONBLOCK);
  Outcome done = card2html({dir.path() + "/PROVA", dir.path() + "/sito"});
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(dir.entry("fuori/vittima"), "file:segreto");
  EXPECT_EQ(dir.names("fuori"), std::vector<std::string>{"vittima"});
  for (const char* name : {"card-1.html", "card-2.html", "index.html"})
    EXPECT_TRUE(dir.entry(std::string("sito/") + name).starts_with("file:<!DOCTYPE html>")) << name;
  EXPECT_TRUE(has(dir.entry("sito/style.css"), ".f15 { color: #fff; }"));
}

// Only pages that an earlier run recorded as its own are removed: a page of
// the user's, in a folder with no record or not in the record, stays, and
// so does every name a record gives that the program never writes.
TEST(Card2html, RemovesOnlyWhatAnEarlierRunRecorded) {
  testing_support::TempDir dir;
  dir.write("PROVA.TXT", kSmall);
  dir.write("PIU.TXT", kSmallAndNine);
  const std::string fresh = dir.path() + "/fresco", used = dir.path() + "/usato";
  // A folder no run wrote into.
  dir.write("fresco/card-99.html", "mio");
  dir.write("fresco/keywords.html", "mio");
  EXPECT_EQ(card2html({dir.path() + "/PROVA", fresh}).status, 0);
  EXPECT_EQ(dir.entry("fresco/card-99.html"), "file:mio");
  EXPECT_EQ(dir.entry("fresco/keywords.html"), "file:mio");

  // A folder of an earlier run with card 9, and a record someone added to.
  EXPECT_EQ(card2html({dir.path() + "/PIU", used}).status, 0);
  std::vector<std::string> recorded = lines(dir.read("usato/.card2html-files"));
  ASSERT_FALSE(recorded.empty());
  recorded.erase(recorded.begin());  // the head line
  EXPECT_EQ(recorded, (std::vector<std::string>{"card-1.html", "card-2.html", "card-9.html",
                                                "index.html", "search.js", "style.css"}));
  const std::vector<std::string> others = {"note.txt", "card-9.html.bak", "sub/card-3.html",
                                           "../fuori.html"};
  std::string record = dir.read("usato/.card2html-files");
  for (const std::string& name : others) {
    record += name + "\n";
    dir.write("usato/" + name, "mio");
  }
  dir.write("usato/.card2html-files", record);
  dir.write("usato/card-99.html", "mio");
  EXPECT_EQ(card2html({dir.path() + "/PROVA", used}).status, 0);
  EXPECT_EQ(dir.entry("usato/card-9.html"), "none");
  EXPECT_EQ(dir.entry("usato/card-99.html"), "file:mio");
  EXPECT_EQ(dir.entry("fuori.html"), "file:mio");
  for (const char* name : {"note.txt", "card-9.html.bak", "sub/card-3.html"})
    EXPECT_EQ(dir.entry(std::string("usato/") + name), "file:mio") << name;
  recorded = lines(dir.read("usato/.card2html-files"));
  recorded.erase(recorded.begin());
  EXPECT_EQ(recorded, (std::vector<std::string>{"card-1.html", "card-2.html", "index.html",
                                                "search.js", "style.css"}));
}

// card2html reads the files as cardcheck does: a sparse index of 64 GiB is
// a stale index, read no further than its 2000 records, not an abort; an
// allocation that fails is one line and status 2, and nothing is written.
TEST(Card2html, OutsideFiles) {
  testing_support::TempDir dir;
  outside::LargeFiles files;
  files.add("X.TXT", {kSmall, kSmall.size()});
  outside::LargeBytes& index = files.add("X.IND", {"", uint64_t{64} << 30});
  std::ostringstream out, err;
  EXPECT_EQ(authoring::runCard2html({"X", dir.path() + "/sito"}, files, out, err), 0) << err.str();
  EXPECT_TRUE(has(err.str(), "non corrisponde al testo")) << err.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/sito/card-2.html"));
  EXPECT_LE(index.furthest, 12001u);

  outside::NoMemoryFiles none;
  std::ostringstream noOut, noErr;
  EXPECT_EQ(authoring::runCard2html({"X", dir.path() + "/altro"}, none, noOut, noErr), 2);
  EXPECT_EQ(noErr.str(), "card2html: memoria insufficiente\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/altro"));
}

}  // namespace

namespace {

// Random card texts built from the bytes that matter (markers, link lines,
// codes, line ends, HTML's own characters): every page is well escaped, and
// every finding names a card and a line that can exist.
TEST(Authoring, RandomTextsStayWithinBounds) {
  const std::string alphabet = "@@::/IHNABSD/xF1=R=9 0\r\n\n\n<>&\"'\x1A\x82\xDB";
  const std::set<std::string> kinds = {
      "no-card-1",   "link-missing",  "link-invalid",    "unreachable",    "too-many-shown",
      "hidden-line", "link-shown",    "too-wide",        "too-many-lines", "bare-lf",
      "too-long",    "no-line-end",   "stale-index",     "index-size",     "bad-code",
      "colour-left", "comment",       "marker-range",    "duplicate",      "card-too-long",
      "unreadable",  "index-damaged", "index-too-large", "text-too-large", "lf-line-ends",
      "utf8-text"};
  std::mt19937 random(12345);
  const std::regex tags("<span class=\"f[0-9]+ b[0-9]+\">|</span>");
  const std::regex jsCard(R"(\[[0-9]+, \[("([^"\\\x00-\x1f]|\\.)*"(, )?)*\]\],)");
  std::set<std::string> seen;  // the rounds must reach into the checks, not stop early
  size_t pages = 0;
  for (int round = 0; round < 200; ++round) {
    std::string text = "@ 1\r\n";
    const size_t size = random() % 3000;
    for (size_t i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
    std::string index(random() % 40, '\0');
    for (char& c : index) c = static_cast<char>(random());
    auto h = authoring::makeHypertext("T.TXT", "T.IND", text, index, round % 2 == 0);
    for (const authoring::Finding& f : authoring::checkHypertext(h, {.verbose = true})) {
      ASSERT_TRUE(kinds.count(f.kind)) << f.kind;
      seen.insert(f.kind);
      ASSERT_GE(f.card, 0);
      ASSERT_LE(f.card, 2000);
      ASSERT_GE(f.line, 0);
      ASSERT_LE(f.line, 36);
    }
    std::vector<std::string> warnings;
    for (const auto& [name, content] : authoring::buildSite(h, {.name = "R"}, warnings)) {
      ASSERT_TRUE(std::regex_match(
          name, std::regex("card-[0-9]+\\.html|index\\.html|search\\.js|style\\.css")))
          << name;
      if (name == "style.css") continue;
      if (name == "search.js") {
        // Each card a line of JavaScript strings, whatever its bytes.
        const size_t from = content.find("var NAVO_CARDS = [\n") + 19;
        std::istringstream list(content.substr(from, content.find("\n];\n") - from));
        for (std::string line; std::getline(list, line);)
          ASSERT_TRUE(std::regex_match(line, jsCard)) << line;
        continue;
      }
      ++pages;
      size_t from = content.find("<pre class=\"screen\">\n");
      if (from == std::string::npos) continue;
      size_t to = content.find("</pre>", from);
      std::string screen = std::regex_replace(content.substr(from + 21, to - from - 21), tags, "");
      ASSERT_EQ(screen.find_first_of("<>\""), std::string::npos) << screen;
    }
  }
  EXPECT_GE(seen.size(), 8u);
  EXPECT_GE(pages, 400u);  // card 1 and the index, at least, each round
}

}  // namespace
