// cardcheck on small hypertexts that each break one rule, on one fixture
// that breaks all of them at once, on the shipped hypertexts (clean), and as
// a program (output forms and exit statuses).
#include "authoring/cardcheck.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cards/cardfile.h"
#include "cards/scan.h"
#include "tests/authoring/outside_files.h"
#include "tests/authoring/tool_run.h"
#include "tests/support/tempdir.h"

namespace {

using authoring::Finding;

// Source lines as the build makes them: every "\n" becomes CR LF; a "\v"
// stands for a line ended by LF alone.
std::string crlf(std::string_view source) {
  std::string out;
  for (char c : source) {
    if (c == '\n')
      out += "\r\n";
    else if (c == '\v')
      out += '\n';
    else
      out += c;
  }
  return out;
}

authoring::Hypertext fresh(const std::string& text) {
  return authoring::makeHypertext("T.TXT", "T.IND", text,
                                  cards::indexBytes(cards::scanText(text).cards), true);
}

// kind, card, line: what a finding is about.
using Where = std::tuple<std::string, int, int>;
std::vector<Where> where(const std::vector<Finding>& findings) {
  std::vector<Where> out;
  for (const Finding& f : findings) out.emplace_back(f.kind, f.card, f.line);
  return out;
}

std::string lines(std::string_view line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(line) + "\n";
  return s;
}

TEST(Cardcheck, EachRuleOnASmallHypertext) {
  struct Case {
    const char* name;
    std::string source;  // without the closing marker, added here
    std::vector<Where> want;
  };
  const std::vector<Case> cases = {
      {"sound: every code, colours across lines, a long-enough line",
       "@ 1\n/I Uno /N\n/Hacceso\nancora/N /A/B/S/D a // b\n" + std::string(75, 'w') +
           "\n:F1=2\n@ 2\nDue\n:R=1 S=1\n",
       {}},
      {"no card 1", "@ 2\nDue\n", {{"no-card-1", 0, 0}}},
      {"link to a missing card found inside a word",
       "@ 1\nUno\n:CAR=5\n",
       {{"link-missing", 1, 2}}},
      {"a kind given twice: the later line counts",
       "@ 1\nUno\n:F1=1\n:F1=7\n",
       {{"link-missing", 1, 3}}},
      {"link with no number and a negative one",
       "@ 1\nUno\n:F1= A=-2\n",
       {{"link-invalid", 1, 2}, {"link-invalid", 1, 2}}},
      {"unreachable card, even though it links back",
       "@ 1\nUno\n@ 2\nDue\n:R=1\n",
       {{"unreachable", 2, 0}}},
      {"a slash at the end and a lower-case code",
       "@ 1\nUno /i\nfine/\n",
       {{"bad-code", 1, 1}, {"bad-code", 1, 2}}},
      {"inverse left on, set by the last colour code",
       "@ 1\n/H Uno /N\n/Ivia\naltro\n",
       {{"colour-left", 1, 2}}},
      {"a shown link line and the text after it hidden",
       "@ 1\nUno\n:F1=1\ndopo\n",
       {{"link-shown", 1, 2}, {"hidden-line", 1, 3}}},
      {"17 lines to show",
       "@ 1\n" + lines("riga", 17) + ":R=1\n",
       {{"too-many-shown", 1, 17}, {"hidden-line", 1, 17}}},
      {"width counts glyph codes but not colour codes",
       "@ 1\n/H" + std::string(74, 'w') + "/N/A\n" + std::string(75, 'w') + "/D\n",
       {{"too-wide", 1, 2}}},
      {"36 lines: the last is lost", "@ 1\nUno\n" + lines(":", 35), {{"too-many-lines", 1, 36}}},
      {"LF alone and 256 characters",
       "@ 1\nUno\v:" + std::string(255, ' ') + "\n",
       {{"bare-lf", 1, 1}, {"too-long", 1, 2}}},
      {"the same number twice", "@ 1\nvecchia\n@ 1\nUno\n", {{"duplicate", 1, 0}}},
      {"a number beyond 2000", "@ 1\nUno\n@ 2001\nTroppo\n", {{"marker-range", 0, 0}}},
      {"a card over 32767 bytes",
       "@ 1\nUno\n" + lines(":" + std::string(200, 'x'), 170),
       {{"card-too-long", 1, 0}, {"too-many-lines", 1, 36}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(where(authoring::checkHypertext(fresh(crlf(c.source + "@\n")))), c.want);
  }
}

TEST(Cardcheck, LastLineWithoutLineEnd) {
  // No closing marker and no final line end: the viewer does not hold it.
  auto found = authoring::checkHypertext(fresh(crlf("@ 1\nUno\n") + "ultima"));
  EXPECT_EQ(where(found), (std::vector<Where>{{"no-line-end", 1, 2}}));
}

// A text never converted for the viewers: its line ends come first, with
// what they lead to; UTF-8 is told once for the whole text.
TEST(Cardcheck, TextsNeverConverted) {
  const std::string cards =
      "@ 1\nCitt\xC3\xA0 \xC3\xA8 bella\n:F1=2 F4=3\n@ 2\nDue\n:R=1\n@ 3\n"
      "Tre\n:R=1\n@\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<Where> want;
  };
  const std::vector<Case> cases = {
      {"UTF-8 with LF line ends, as an editor writes it",
       cards,
       {{"lf-line-ends", 0, 0},
        {"utf8-text", 0, 0},
        {"link-invalid", 1, 2},
        {"link-invalid", 2, 2},
        {"unreachable", 3, 0},
        {"link-invalid", 3, 2}}},
      {"UTF-8 with CR LF", crlf(cards), {{"utf8-text", 0, 0}}},
      {"LF alone, the last line with no line end",
       "@ 1\nUno\n:R=1\n@",
       {{"lf-line-ends", 0, 0}, {"link-invalid", 1, 2}}},
      // Where CR LF lines are found, each card's LF lines are told.
      {"LF lines beside CR LF ones",
       crlf("@ 1\nUno\n:F1=2\n@ 2\n") + "Due\n:R=1\n@\n",
       {{"bare-lf", 2, 1}, {"link-invalid", 2, 2}}},
      // Code page 437 itself: \x8a is no UTF-8, nor a box whose corner
      // happens to be a UTF-8 pair (CD BB).
      {"code page 437 letters", crlf("@ 1\nCitt\x85 \x8a bella\n@\n"), {}},
      {"code page 437 frame", crlf("@ 1\n\xC9\xCD\xCD\xBB\n@\n"), {}},
      {"ASCII", crlf("@ 1\nUno\n@\n"), {}},
      {"one LF line among CR LF ones", crlf("@ 1\nUno\v:R=1\n@\n"), {{"bare-lf", 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(where(authoring::checkHypertext(fresh(c.text))), c.want);
  }

  // What the reader is told: where, how the viewer shows it, what to do.
  const authoring::Hypertext h = fresh(crlf("@ 1\nUno\n@ 2\nCitt\xC3\xA0 \xC3\xA8\n@\n"));
  EXPECT_EQ(authoring::formatPlain(h, authoring::checkHypertext(h)),
            "T.TXT:4: il testo \xC3\xA8 in UTF-8, non nel codice 437 che i visori leggono: "
            "mostrano \"\xE2\x94\x9C\xC3\xA1\" per \"\xC3\xA0\" (in tutto 2 caratteri): "
            "rinominalo t-utf8.txt e rifai il testo: cardbuild t-utf8.txt T\n"
            "T.TXT: scheda 2: nessun collegamento porta qui dalla scheda 1\n");
  // An editor's file is made anew; a code page 437 text needs its line ends.
  const struct {
    std::string text;
    const char* advice;
  } lfTexts[] = {
      {"@ 1\nUno\n:F1=12\n@\n", "rinominalo t-utf8.txt e rifai il testo: cardbuild t-utf8.txt T"},
      {"@ 1\nCitt\x85\n:F1=12\n@\n", "converti le righe in CR LF: unix2dos T.TXT"},
  };
  for (const auto& t : lfTexts) {
    const std::vector<Finding> found = authoring::checkHypertext(fresh(t.text));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].count, 4);
    EXPECT_NE(found[0].message.find("(tutte le 4 righe)"), std::string::npos) << found[0].message;
    EXPECT_NE(found[0].message.find("F4=3 porta alla scheda 0"), std::string::npos);
    EXPECT_NE(found[0].message.find(t.advice), std::string::npos) << found[0].message;
  }
}

TEST(Cardcheck, CommentsOnlyWhenVerbose) {
  auto h = fresh(crlf("@ 1\nUno\n:R=1\n: nota\n@\n"));
  EXPECT_TRUE(authoring::checkHypertext(h).empty());
  EXPECT_EQ(where(authoring::checkHypertext(h, {.verbose = true})),
            (std::vector<Where>{{"comment", 1, 3}}));
}

TEST(Cardcheck, StaleIndex) {
  const std::string before = crlf("@ 1\nUno\n:F1=2\n@ 2\nDue\n:R=1\n@ 3\nTre\n@\n");
  const std::string after = crlf("@ 1\nUno, pi\x97 lungo\n:F1=2\n@ 2\nDue\n:R=1\n@\n");
  const std::string oldIndex = cards::indexBytes(cards::scanText(before).cards);
  struct Case {
    const char* name;
    std::string index;
    std::vector<Where> want;
  };
  const std::vector<Case> cases = {
      // Card 1 grew, so card 2 moved; card 3 is gone from the text.
      {"text edited after indexing",
       oldIndex,
       {{"stale-index", 1, 0}, {"stale-index", 2, 0}, {"stale-index", 3, 0}}},
      {"a record cut short",
       cards::indexBytes(cards::scanText(after).cards) + "x",
       {{"index-size", 0, 0}}},
      {"an index of no card", "", {{"stale-index", 1, 0}, {"stale-index", 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = authoring::makeHypertext("T.TXT", "T.IND", after, c.index, true);
    auto found = authoring::checkHypertext(h);
    EXPECT_EQ(where(found), c.want);
    for (const Finding& f : found) EXPECT_TRUE(f.aboutIndex);
  }
  // No index at all is not stale: the text is checked as the indexer will index it.
  EXPECT_TRUE(
      authoring::checkHypertext(authoring::makeHypertext("T.TXT", "T.IND", after, "", false))
          .empty());
}

// One hypertext with one of each fault, each on a card of its own, all
// reached from card 1; its index was made before card 20 was taken out.
std::string faultsSource() {
  return "@ 1\n/H Guasti /N\nUna scheda per guasto.\n"
         ":F1=2 F2=3 F3=4 F4=6 F5=7 F6=8 F7=9 F8=10 F9=11 F10=12\n:R=13 A=14 B=15\n"
         "@ 2\nDue\n:R=1 D=99\n"  // link-missing
         "@ 3\nTre\n:R=1 S=-3\n"  // link-invalid
         "@ 4\nQuattro\n" +
         lines("riga", 16) +
         ":R=1\n"               // too-many-shown, hidden-line
         "@ 5\nCinque\n:R=1\n"  // unreachable
         "@ 6\nSei\n" +
         std::string(76, 'w') +
         "\n:R=1\n"  // too-wide
         "@ 7\nSette\n" +
         lines(":R=1", 35) +  // too-many-lines
         "@ 8\nOtto\v:R=1\n"  // bare-lf
         "@ 9\nNove\n:R=1" +
         std::string(252, ' ') +
         "\n"                                                       // too-long
         "@ 10\nDieci\na /q b\n:R=1\n"                              // bad-code
         "@ 11\nUndici\n/Hacceso\n:R=1\n"                           // colour-left
         "@ 12\nDodici\n:R=1\n:nota\n"                              // comment
         "@ 13\nTredici\n:R=1\ndopo\n"                              // link-shown, hidden-line
         "@ 14\nvecchia\n@ 2001\nfuori\n@ 14\nQuattordici\n:R=1\n"  // duplicate, marker-range
         "@ 15\nQuindici\n:R=1\n";
}

TEST(Cardcheck, FixtureWithEveryFault) {
  const std::string text = crlf(faultsSource() + "@\n");
  const std::string index =
      cards::indexBytes(cards::scanText(crlf(faultsSource() + "@ 20\nVenti\n@\n")).cards);
  auto h = authoring::makeHypertext("GUASTI.TXT", "GUASTI.IND", text, index, true);
  auto found = authoring::checkHypertext(h, {.verbose = true});
  const std::vector<Where> want = {
      {"marker-range", 0, 0},    {"link-missing", 2, 2},    {"link-invalid", 3, 2},
      {"too-many-shown", 4, 17}, {"hidden-line", 4, 17},    {"unreachable", 5, 0},
      {"too-wide", 6, 2},        {"too-many-lines", 7, 36}, {"bare-lf", 8, 1},
      {"too-long", 9, 2},        {"bad-code", 10, 2},       {"colour-left", 11, 2},
      {"comment", 12, 3},        {"link-shown", 13, 2},     {"hidden-line", 13, 3},
      {"duplicate", 14, 0},      {"stale-index", 20, 0},
  };
  EXPECT_EQ(where(found), want);

  // File lines point into the text: card 2's link line is line 8 of the file.
  auto at = [&](const char* kind) {
    for (const Finding& f : found)
      if (f.kind == kind) return f;
    return Finding{};
  };
  EXPECT_EQ(at("link-missing").fileLine, 8);
  EXPECT_EQ(at("link-missing").target, 99);
  EXPECT_EQ(at("duplicate").fileLine, h.scan.cards[13].markerLine);  // the first card 14
  EXPECT_FALSE(at("link-missing").aboutIndex);
  EXPECT_TRUE(at("stale-index").aboutIndex);
}

std::string shipped(const char* base) {
  return std::string(NAVO_HYPERTEXT_DIR) + "/" + base;
}

TEST(Cardcheck, ShippedHypertextsAreClean) {
  for (const char* base : {"NAVO", "KEYCARDS"}) {
    SCOPED_TRACE(base);
    pc::HostFiles files;
    authoring::Hypertext h;
    std::string error;
    ASSERT_TRUE(authoring::loadHypertext(files, shipped(base), h, error)) << error;
    ASSERT_TRUE(h.indexPresent);
    ASSERT_GT(authoring::cardNumbers(h).size(), 10u);
    EXPECT_EQ(authoring::formatPlain(h, authoring::checkHypertext(h, {.verbose = true})), "");
  }
}

using tool_run::Outcome;
Outcome cardcheck(const std::vector<std::string>& args) {
  return tool_run::run(authoring::runCardcheck, args);
}

TEST(Cardcheck, ProgramOutputAndStatus) {
  testing_support::TempDir dir;
  dir.write("SANA.TXT", crlf("@ 1\nUno\n:F1=1\n@\n"));
  dir.write("rotta.txt", crlf("@ 1\nUno \"bis\"/x\n:R=9\n@\n"));  // any case, as NAVO finds it
  dir.write("SOLO.TXT", crlf("@ 1\nUno\n@\n"));
  dir.write("SOLO.IND/x", "");  // an index that is a folder cannot be read
  const std::string sana = dir.path() + "/SANA", rotta = dir.path() + "/ROTTA";

  Outcome clean = cardcheck({sana});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");

  Outcome plain = cardcheck({rotta});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out, rotta +
                           ".TXT:2: scheda 1, riga 1: codice di formato \"/x\" sconosciuto: "
                           "non mostra nulla (una barra si scrive \"//\")\n" +
                           rotta +
                           ".TXT:3: scheda 1, riga 2: il collegamento R= porta alla "
                           "scheda 9, che non esiste\n");

  Outcome json = cardcheck({"--format=json", rotta});
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("{\"file\":\"" + rotta +
                          ".TXT\",\"card\":1,\"line\":2,\"fileLine\":3,\"kind\":\"link-missing\","
                          "\"message\":\"il collegamento R= porta alla scheda 9, che non "
                          "esiste\",\"target\":9}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\\\"/x\\\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_EQ(cardcheck({"--format=json", sana}).out, "[]\n");

  struct Failing {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Failing> failing = {
      {{dir.path() + "/NESSUNO"}, "Non riesco a leggere il file dati"},
      {{dir.path() + "/SOLO"}, "Non riesco a leggere il file indice"},
      {{}, "no NAME"},
      {{sana, rotta}, "one NAME"},
      {{"--strano", sana}, "unknown option"},
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.says);
    Outcome r = cardcheck(f.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
  }
  Outcome help = cardcheck({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: cardcheck"), std::string::npos);
}

TEST(Cardcheck, TheProgramItself) {
  testing_support::TempDir dir;
  dir.write("ROTTA.TXT", crlf("@ 1\nUno\n:R=9\n@\n"));
  const std::string bin = std::string(NAVO_BIN_DIR) + "/cardcheck";
  auto status = [](const std::string& command) {
    int s = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  };
  EXPECT_EQ(status(bin + " " + shipped("NAVO")), 0);
  EXPECT_EQ(status(bin + " --verbose " + dir.path() + "/ROTTA"), 1);
  EXPECT_EQ(status(bin + " " + dir.path() + "/NESSUNO"), 2);
}

// The first byte of a terminal control in UTF-8 text (C0 but the line end,
// DEL, C1), or npos.
size_t controlAt(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
      return i;
  }
  return std::string_view::npos;
}

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// A card byte after "/" is quoted in the finding: the text report shows it
// as the viewer draws it, JSON as its escape; no byte reaches a terminal as
// a control (a BEL rang, a CR wiped the line's start, SO and ESC took over
// what followed).
TEST(Cardcheck, CardBytesAreShownNeverSent) {
  auto cardWith = [](char byte) { return fresh(crlf("@ 1\nUno /") + byte + crlf("\n:R=1\n@\n")); };
  struct Case {
    char byte;
    std::string plain, json;  // as quoted after the "/"
  };
  const std::vector<Case> cases = {
      {'\x00', "\\x00", "\\u0000"},         // its glyph is a blank
      {'\x07', "\xE2\x80\xA2", "\\u0007"},  // BEL
      {'\x0D', "\xE2\x99\xAA", "\\u000d"},  // CR
      {'\x0E', "\xE2\x99\xAB", "\\u000e"},  // SO
      {'\x1B', "\xE2\x86\x90", "\\u001b"},  // ESC
      {'\x7F', "\xE2\x8C\x82", "\\u007f"},  // DEL
      {'\x9B', "\xC2\xA2", "\xC2\xA2"},     // CSI in 8 bits, a cent sign in CP437
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)));
    auto h = cardWith(c.byte);
    auto found = authoring::checkHypertext(h);
    EXPECT_EQ(where(found), (std::vector<Where>{{"bad-code", 1, 1}}));
    EXPECT_TRUE(has(authoring::formatPlain(h, found), "\"/" + c.plain + "\" sconosciuto"))
        << authoring::formatPlain(h, found);
    EXPECT_TRUE(has(authoring::formatJson(h, found), "\\\"/" + c.json + "\\\" sconosciuto"))
        << authoring::formatJson(h, found);
  }
  // Every byte a card can hold after "/" (not a line end, not the Ctrl-Z
  // that ends the text).
  for (int b = 0; b < 256; ++b) {
    if (b == '\n' || b == cards::kCtrlZ) continue;
    SCOPED_TRACE(b);
    auto h = cardWith(static_cast<char>(b));
    auto found = authoring::checkHypertext(h);
    EXPECT_EQ(controlAt(authoring::formatPlain(h, found)), std::string::npos);
    EXPECT_EQ(controlAt(authoring::formatJson(h, found)), std::string::npos);
  }
}

// A file name is bytes of the file system: its controls as \xNN, in the
// report and in the error line (an OSC in the name set the terminal's title
// once per finding).
TEST(Cardcheck, FileNamesAreShownNeverSent) {
  const std::string osc = "\x1B]0;preso\x07";
  const std::string text = crlf("@ 1\nUno\n:R=9\n@\n");
  auto h = authoring::makeHypertext(osc + ".TXT", osc + ".IND", text, "", false);
  auto found = authoring::checkHypertext(h);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(authoring::formatPlain(h, found),
            "\\x1B]0;preso\\x07.TXT:3: scheda 1, riga 2: il collegamento R= porta alla scheda "
            "9, che non esiste\n");
  EXPECT_TRUE(has(authoring::formatJson(h, found), "\"file\":\"\\u001b]0;preso\\u0007.TXT\""));

  testing_support::TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir.path() + "/" + osc}, {"--" + osc, "X"}}) {
    Outcome r = cardcheck(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(controlAt(r.err), std::string::npos) << r.err;
    EXPECT_TRUE(has(r.err, "\\x1B]0;preso\\x07")) << r.err;
  }
}

// kind, card, line, line of the file, count.
using Counted = std::tuple<std::string, int, int, int64_t, int64_t>;
std::vector<Counted> counted(const std::vector<Finding>& findings) {
  std::vector<Counted> out;
  for (const Finding& f : findings) out.emplace_back(f.kind, f.card, f.line, f.fileLine, f.count);
  return out;
}

TEST(Cardcheck, ARepeatedFindingOncePerCardWithItsCount) {
  auto times = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* name;
    std::string source;  // with "\v" for LF alone, without the closing marker
    std::vector<Counted> want;
  };
  const std::vector<Case> cases = {
      {"100000 link lines ended by LF alone",
       "@ 1\nUno\n:R=1\n" + times("::\v", 100000),
       {{"card-too-long", 1, 0, 1, 1},
        {"bare-lf", 1, 3, 4, 100000},
        {"too-many-lines", 1, 36, 37, 1}}},
      {"three lines too long",
       "@ 1\nUno\n:R=1\n" + times(":" + std::string(300, ' ') + "\n", 3),
       {{"too-long", 1, 3, 4, 3}}},
      {"an unknown code three times, another once",
       "@ 1\nUno /x /x\n/q /x\n:R=1\n",
       {{"bad-code", 1, 1, 2, 3}, {"bad-code", 1, 2, 3, 1}}},
      {"three numbers beyond 1 to 2000",
       "@ 1\nUno\n:R=1\n@ 2001\n@ 3000\n@ -4\n",
       {{"marker-range", 0, 0, 4, 3}}},
      {"a number written three times",
       "@ 1\nvecchia\n@ 1\nancora\n@ 1\nUno\n:R=1\n",
       {{"duplicate", 1, 0, 1, 2}}},
      {"the cards of one number count together",
       "@ 1\nx\v:R=1\n@ 1\nUno\v:R=1\n",
       {{"duplicate", 1, 0, 1, 1}, {"bare-lf", 1, 1, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(counted(authoring::checkHypertext(fresh(crlf(c.source + "@\n")))), c.want);
  }
  // The count is said in both forms.
  auto h = fresh(crlf("@ 1\nvecchia\n@ 1\nancora\n@ 1\nUno\n:R=1\n@\n"));
  auto found = authoring::checkHypertext(h);
  EXPECT_EQ(authoring::formatPlain(h, found),
            "T.TXT:1: scheda 1: il numero compare di nuovo alla riga 3 del file (in tutto 2 "
            "volte): vale la scheda scritta per ultima\n");
  EXPECT_TRUE(has(authoring::formatJson(h, found), ",\"count\":2}"));
}

// Files larger than anything a viewer reads are read only as far as that:
// a sparse index of 64 GiB, a text of 64 GiB. The text's bound is the last
// byte an index can send a viewer to: a card starting at 16777216 and 32767
// bytes long.
TEST(Cardcheck, OutsideFilesAreReadOnlyAsFarAsTheViewersReach) {
  constexpr uint64_t k64GiB = uint64_t{64} << 30;
  const std::string sound = crlf("@ 1\nUno\n:R=1\n@\n");
  const auto bound = static_cast<uint64_t>(authoring::kLongestText);
  EXPECT_EQ(bound, 16809983u);
  struct Case {
    const char* name;
    outside::LargeBytes text;
    std::optional<outside::LargeBytes> index;
    std::vector<Where> want;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a sparse index of 64 GiB",
       {sound, sound.size()},
       outside::LargeBytes{"", k64GiB},
       {{"index-too-large", 0, 0}},
       "il file indice ha 68719476736 byte"},
      {"a text of 64 GiB",
       {sound, k64GiB, 'x'},
       {},
       {{"text-too-large", 0, 0}},
       "il file ha 68719476736 byte"},
      {"a text as long as the bound", {sound, bound, 'x'}, {}, {}, nullptr},
      {"one byte more", {sound, bound + 1, 'x'}, {}, {{"text-too-large", 0, 0}}, nullptr},
      {"64 GiB after a Ctrl-Z", {sound + "\x1A", k64GiB, 'x'}, {}, {}, nullptr},
      // Not a line without its end, nor one too long: the rest is not read.
      {"a line cut at the bound",
       {crlf("@ 1\nUno\n:R=1\n"), k64GiB, 'x'},
       {},
       {{"text-too-large", 0, 0}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outside::LargeFiles files;
    outside::LargeBytes& text = files.add("X.TXT", c.text);
    outside::LargeBytes* index = c.index ? &files.add("X.IND", *c.index) : nullptr;
    std::ostringstream out, err;
    const int status = authoring::runCardcheck({"--format=json", "X"}, files, out, err);
    EXPECT_EQ(status, c.want.empty() ? 0 : 1) << err.str();
    authoring::Hypertext h;
    std::string error;
    if (!authoring::loadHypertext(files, "X", h, error)) {
      ADD_FAILURE() << error;
      continue;
    }
    auto found = authoring::checkHypertext(h);
    EXPECT_EQ(where(found), c.want);
    if (c.says) {
      EXPECT_TRUE(has(authoring::formatPlain(h, found), c.says));
    }
    EXPECT_LE(text.furthest, bound + 1);
    if (index) {
      EXPECT_LE(index->furthest, uint64_t{authoring::kLongestIndex} + 1);
    }
  }
}

// Starts the stored real can hold but no index has are damage, told by the
// record's bytes: FF FF FF FF was printed as "inizia a-9223372036854775808".
TEST(Cardcheck, DamagedIndexRecords) {
  const std::string text = crlf("@ 1\nUno\n:R=1\n@\n");  // card 1: start 5, 11 bytes
  struct Case {
    const char* name;
    std::string record;
    const char* kind;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"all bits set", std::string("\xFF\xFF\xFF\xFF\x0B\x00", 6), "index-damaged",
       "l'inizio, byte FF FF FF FF, non \x8a una posizione da 1 a 16777216"},
      {"negative, -5", std::string("\x00\x00\xA0\x83\x0B\x00", 6), "index-damaged",
       "byte 00 00 A0 83"},
      {"a fraction, 5.5", std::string("\x00\x00\x30\x83\x0B\x00", 6), "index-damaged",
       "byte 00 00 30 83"},
      {"below 1, 0.5", std::string("\x00\x00\x00\x80\x0B\x00", 6), "index-damaged",
       "byte 00 00 00 80"},
      {"past the last exact offset, 2^25", std::string("\x00\x00\x00\x9A\x0B\x00", 6),
       "index-damaged", "byte 00 00 00 9A"},
      {"a negative length", std::string("\x00\x00\x20\x83\xFF\xFF", 6), "index-damaged",
       "la lunghezza, byte FF FF, \x8a negativa"},
      {"16777216, the last exact offset", std::string("\x00\x00\x00\x99\x0B\x00", 6), "stale-index",
       "inizia a 16777216 ed \x8a lunga 11,"},
      {"a whole offset elsewhere", std::string("\x00\x00\x50\x85\x07\x00", 6), "stale-index",
       "inizia a 26 ed \x8a lunga 7,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = authoring::makeHypertext("T.TXT", "T.IND", text, c.record, true);
    auto found = authoring::checkHypertext(h);
    EXPECT_EQ(where(found), (std::vector<Where>{{c.kind, 1, 0}}));
    if (found.size() == 1) {
      EXPECT_TRUE(has(found[0].message, c.says)) << found[0].message;
    }
  }
}

// An allocation that fails while the files are read is one line and status 2.
TEST(Cardcheck, NoMemoryIsOneLine) {
  outside::NoMemoryFiles files;
  std::ostringstream out, err;
  EXPECT_EQ(authoring::runCardcheck({"X"}, files, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "cardcheck: memoria insufficiente\n");
}

}  // namespace
