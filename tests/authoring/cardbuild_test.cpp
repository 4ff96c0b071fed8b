// cardbuild: the conversion from an editor's UTF-8 to the viewers' card text
// (what it keeps, what it refuses and where), and the program on real files:
// what it writes, what it leaves alone, what it says.
#include "authoring/cardbuild.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "authoring/encoding.h"
#include "cards/scan.h"
#include "tests/authoring/tool_run.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::InDir;
using testing_support::TempDir;

// line, column, code point of each refusal.
using Place = std::tuple<int64_t, int64_t, char32_t>;

// Each row expects either text or refusals, with both compared every time. A refused source must
// give back an empty text, so one bad character withholds the whole conversion, not just its own
// line.
TEST(ConvertSource, KeepsWhatCodePage437HoldsAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string source;  // UTF-8
    std::string text;    // the card text, when nothing is refused
    // Compared as a vector, so the refusals must come in the order of the text, line by line and
    // left to right.
    std::vector<Place> refused;
  };
  const std::vector<Case> cases = {
      {"LF lines", "@ 1\nUno\n@\n", "@ 1\r\nUno\r\n@\r\n", {}},
      {"CR LF lines stay", "@ 1\r\nUno\r\n", "@ 1\r\nUno\r\n", {}},
      {"a last line with no line end gets one", "@ 1\nUno", "@ 1\r\nUno\r\n", {}},
      {"a byte-order mark is dropped", "\xEF\xBB\xBF@ 1\n", "@ 1\r\n", {}},
      {"Italian letters and the one capital",
       "\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9\xC3\x89\n",
       "\x85\x8a\x82\x8d\x95\x97\x90\r\n",
       {}},
      {"the glyphs of the control bytes", "\xE2\x86\x91\xE2\x80\xA2\n", "\x18\x07\r\n", {}},
      {"empty", "", "", {}},
      // Columns count characters, not bytes: "città " is six.
      {"a capital with a grave accent, after accented letters",
       "@ 1\ncitt\xC3\xA0 \xC3\x88 bella\n",
       "",
       {{2, 7, 0xC8}}},
      {"two on one line, one on the next",
       "l\xE2\x80\x99ora \xE2\x80\x9Cs\xC3\xAC\xE2\x80\x9D\nfine\xE2\x80\xA6\n",
       "",
       {{1, 2, 0x2019}, {1, 7, 0x201C}, {1, 10, 0x201D}, {2, 5, 0x2026}}},
      // The glyphs of LF, CR and Ctrl-Z would cut a line or end the text.
      {"the glyphs of the text's own bytes",
       "a\xE2\x86\x92"
       "b\xE2\x97\x99\xE2\x99\xAA\n",
       "",
       {{1, 2, 0x2192}, {1, 4, 0x25D9}, {1, 5, 0x266A}}},
      {"no UTF-8: a Latin-1 \xE8 and a cut character at the end",
       "\xE8\nx\xC3",
       "",
       {{1, 1, 0}, {2, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const authoring::Conversion got = authoring::convertSource(c.source);
    // Reduced to tuples, which compare and print as they are. The bytes of each refusal are left
    // out here; the next test covers how they are quoted.
    std::vector<Place> places;
    for (const authoring::Unconvertible& u : got.refused)
      places.emplace_back(u.line, u.column, u.code);
    EXPECT_EQ(places, c.refused);
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(ConvertSource, EachRefusalSaysWhatToWriteInstead) {
  struct Case {
    char32_t code;
    std::string bytes;
    std::string says;  // UTF-8, from the character on
  };
  // The wording has three shapes: the character quoted with advice, quoted with no advice when no
  // replacement is known (U+4E2D), and the bare U+ number when showing the character could disturb
  // a terminal. The arrow differs again: the code page has its glyph, but at the byte that ends
  // the text.
  const std::vector<Case> cases = {
      {0xC8, "\xC3\x88",
       "\"\xC3\x88\" (U+00C8) non c'\xC3\xA8 nel codice 437 dei visori: scrivi \"\xC3\x89\" o "
       "\"E'\""},
      {0xC0, "\xC3\x80",
       "\"\xC3\x80\" (U+00C0) non c'\xC3\xA8 nel codice 437 dei visori: scrivi \"A'\""},
      {0x2019, "\xE2\x80\x99",
       "\"\xE2\x80\x99\" (U+2019) non c'\xC3\xA8 nel codice 437 dei visori: scrivi \"'\""},
      {0x20AC, "\xE2\x82\xAC",
       "\"\xE2\x82\xAC\" (U+20AC) non c'\xC3\xA8 nel codice 437 dei visori: scrivi \"EUR\""},
      {0x2192, "\xE2\x86\x92",
       "\"\xE2\x86\x92\" (U+2192) \xC3\xA8 nel codice 437 il Ctrl-Z che chiude il testo: scrivi "
       "\"/D\", il codice di formato della freccia"},
      {0x4E2D, "\xE4\xB8\xAD",
       "\"\xE4\xB8\xAD\" (U+4E2D) non c'\xC3\xA8 nel codice 437 dei visori"},
      // Never sent to the terminal as they are: a C1 control, a bidi override.
      {0x85, "\xC2\x85", "U+0085 non c'\xC3\xA8 nel codice 437 dei visori"},
      {0x202E, "\xE2\x80\xAE", "U+202E non c'\xC3\xA8 nel codice 437 dei visori"},
  };
  for (const Case& c : cases) {
    authoring::Unconvertible u{3, 4, c.code, c.bytes};
    EXPECT_EQ(authoring::refusalText(u), c.says);
  }
}

using tool_run::Outcome;
Outcome cardbuild(const std::vector<std::string>& args) {
  return tool_run::run(authoring::runCardbuild, args);
}

TEST(Cardbuild, WritesTheCardTextAndItsIndexThenChecksThem) {
  TempDir dir;
  // The bare file names below depend on this object. Declared after dir, it is also destroyed
  // before it.
  InDir in(dir.path());
  dir.write("storia-utf8.txt", "@ 1\nCitt\xC3\xA0\n:F1=2\n@ 2\nDue\n:R=1\n@\n");
  Outcome clean = cardbuild({"storia-utf8.txt", "STORIA"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(
      clean.out,
      "storia-utf8.txt \xE2\x86\x92 STORIA.TXT, STORIA.IND: 2 schede, nessuna segnalazione\n");
  // The two UTF-8 bytes of the accented a become the single byte 85, and every LF gains a CR.
  const std::string text = "@ 1\r\nCitt\x85\r\n:F1=2\r\n@ 2\r\nDue\r\n:R=1\r\n@\r\n";
  EXPECT_EQ(dir.read("STORIA.TXT"), text);
  // The expected index is computed from the converted text, not the source: its records hold byte
  // offsets and lengths, which the conversion shifts.
  EXPECT_EQ(dir.read("STORIA.IND"), cards::indexBytes(cards::scanText(text).cards));

  // cardcheck's findings, and status 1: the files are written all the same.
  dir.write("storia-utf8.txt", "@ 1\nUno\n:F1=7\n@\n");
  Outcome found = cardbuild({"storia-utf8.txt", "STORIA"});
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.out,
            "storia-utf8.txt \xE2\x86\x92 STORIA.TXT, STORIA.IND: 1 schede\n"
            "STORIA.TXT:3: scheda 1, riga 2: il collegamento F1= porta alla scheda 7, che non "
            "esiste\n");
  EXPECT_EQ(dir.read("STORIA.TXT"), "@ 1\r\nUno\r\n:F1=7\r\n@\r\n");
}

TEST(Cardbuild, ACharacterToReplaceWritesNothing) {
  TempDir dir;
  InDir in(dir.path());
  // Both outputs exist beforehand with a known content, so an overwritten or emptied file would
  // show, not only a newly made one.
  dir.write("STORIA.TXT", "prima");
  dir.write("STORIA.IND", "prima");
  // The pipeline this replaces cut the text at the first such character and
  // ended with status 0.
  dir.write("storia-utf8.txt", "@ 1\nUno\n@ 2\n\xC3\x88 l\xE2\x80\x99ora\n@\n");
  // The source's fourth line puts the capital at column 1 and the apostrophe at 4, after a blank
  // and an l. Counted in bytes it would be 5. Both are reported in one run, so an author can
  // correct them together.
  Outcome r = cardbuild({"storia-utf8.txt", "STORIA"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "storia-utf8.txt:4:1: \"\xC3\x88\" (U+00C8) non c'\xC3\xA8 nel codice 437 dei visori: "
            "scrivi \"\xC3\x89\" o \"E'\"\n"
            "storia-utf8.txt:4:4: \"\xE2\x80\x99\" (U+2019) non c'\xC3\xA8 nel codice 437 dei "
            "visori: scrivi \"'\"\n"
            "cardbuild: 2 caratteri da sostituire: nessun file scritto\n");
  EXPECT_EQ(dir.read("STORIA.TXT"), "prima");
  EXPECT_EQ(dir.read("STORIA.IND"), "prima");
  // The full listing also catches a leftover temporary file, which reading the two outputs would
  // miss.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"STORIA.IND", "STORIA.TXT", "storia-utf8.txt"}));

  // A thousand of them: the first twenty, and the count.
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "\xC3\x88\n";
  dir.write("storia-utf8.txt", many);
  r = cardbuild({"storia-utf8.txt", "STORIA"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("storia-utf8.txt:20:1: "), std::string::npos);
  EXPECT_EQ(r.err.find("storia-utf8.txt:21:1: "), std::string::npos);
  EXPECT_NE(r.err.find("cardbuild: 1000 caratteri da sostituire (elencati i primi 20): nessun file "
                       "scritto\n"),
            std::string::npos)
      << r.err;
}

TEST(Cardbuild, RefusedBeforeAnythingIsWritten) {
  TempDir dir;
  InDir in(dir.path());
  const std::string source = "@ 1\nUno\n@\n";
  dir.write("storia.txt", source);
  dir.write("GUIDA.TXT", "@ 1\r\nUno\r\n@\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The clash is judged without regard to case, but the message keeps NAME as typed, hence
  // storia.TXT. NESSUNO would clash with nessuno.txt in the same way, but that source does not
  // exist, and the unreadable file is what must be told. With a, b and c, none of them present,
  // the number of arguments is the complaint.
  const std::vector<Case> cases = {
      // STORIA.TXT is not there, so the name leads to storia.txt itself.
      {{"storia.txt", "STORIA"},
       "cardbuild: STORIA.TXT prenderebbe il posto del sorgente storia.txt (i nomi valgono senza "
       "badare a maiuscole e minuscole): dai al sorgente un nome suo, come storia-utf8.txt\n"},
      {{"GUIDA.TXT", "guida"}, "prenderebbe il posto del sorgente GUIDA.TXT"},
      {{"storia.txt", "storia"}, "storia.TXT prenderebbe il posto del sorgente storia.txt"},
      {{"nessuno.txt", "NESSUNO"}, "cardbuild: Non riesco a leggere il sorgente nessuno.txt\n"},
      {{"storia.txt"}, "SOURCE and NAME wanted"},
      {{"a", "b", "c"}, "one SOURCE, one NAME"},
      {{"--strano", "storia.txt", "X"}, "unknown option '--strano'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Outcome r = cardbuild(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.read("storia.txt"), source);
  EXPECT_EQ(dir.read("GUIDA.TXT"), "@ 1\r\nUno\r\n@\r\n");
  // No .IND may appear either, so a refusal must come before the index as well as the text.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GUIDA.TXT", "storia.txt"}));
  // Searching backwards from position 0 can match only at the start, so this asks whether the help
  // begins with the usage line.
  EXPECT_EQ(cardbuild({"--help"}).out.rfind("Usage: cardbuild SOURCE NAME\n", 0), 0u);
}

}  // namespace
