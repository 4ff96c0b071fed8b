// The hypertext check: each rule broken by a small hypertext of its own, and
// every hypertext the build has made.
#include "tests/support/hypertext_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cards/scan.h"

namespace {

// A card text from UTF-8-free source lines ("\n" ends each), as the build
// makes it: CR LF lines and the closing marker.
std::string cardText(std::string_view lines) {
  // Each LF gains a CR before it and the closing marker is added last, so "@ 1\nUno\n" becomes "@
  // 1\r\nUno\r\n@\r\n". Callers must leave the final "@" out and end their last line with "\n", or
  // the marker would join that line.
  std::string out;
  for (char c : lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out + "@\r\n";
}

// The index is made from the very text being checked, so the two agree and a finding comes from
// the card lines alone.
std::vector<std::string> check(std::string_view lines) {
  std::string text = cardText(lines);
  return testing_support::checkHypertext(text, cards::indexBytes(cards::scanText(text).cards));
}

std::string repeat(std::string_view line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

TEST(HypertextCheck, EachRuleBrokenGivesItsFinding) {
  // With an "x" before it this makes the 76 columns of the too-wide case; the markup case drops
  // three with substr(3), leaving 72 beside its codes.
  const std::string wide75 = std::string(75, 'w');
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> findings;
  };
  const std::vector<Case> cases = {
      {"sound",
       "@ 1\n/H Uno /N\nVai alla due: /HF1/N, a //b\n:F1=2\n@ 2\n/I Due /N\n:R=1 S=1\n",
       {}},
      {"link to a missing card",
       "@ 1\nUno\n:F1=2 R=9\n@ 2\nDue\n:R=1\n",
       {"card 1 line 2: link-missing"}},
      {"link to card 0 and a label inside a word",
       "@ 1\nUno\n:CAR=0\n",
       {"card 1 line 2: link-invalid"}},
      {"unreachable card",
       "@ 1\nUno\n:F1=2\n@ 2\nDue\n:R=1\n@ 3\nTre\n:R=1\n",
       {"card 3: unreachable"}},
      {"missing base card", "@ 2\nDue\n", {"no-card-1"}},
      {"17 lines to show",
       "@ 1\nUno\n" + repeat("riga\n", 16),
       {"card 1 line 17: too-many-shown", "card 1 line 17: hidden-line"}},
      {"16 lines to show are fine", "@ 1\nUno\n" + repeat("riga\n", 15) + ":\n", {}},
      {"76 columns", "@ 1\nUno\nx" + wide75 + "\n", {"card 1 line 2: too-wide"}},
      {"markup counts as the viewers count it; /x shows nothing",
       "@ 1\nUno\n/H" + wide75.substr(3) + "/N/A/x//\n",
       {"card 1 line 2: bad-code"}},
      {"36 lines", "@ 1\nUno\n" + repeat(":\n", 35), {"card 1 line 36: too-many-lines"}},
      {"highlight left in force",
       "@ 1\n/H Uno\nriga /Iinversa/N e /Hancora\n",
       {"card 1 line 2: colour-left"}},
      {"inverse left in force", "@ 1\n/I Uno\n", {"card 1 line 1: colour-left"}},
      {"256 characters", "@ 1\nUno\n:" + std::string(255, 'c') + "\n", {"card 1 line 2: too-long"}},
      {"a link line among the shown ones",
       "@ 1\nUno\n:F1=1\nancora testo\n",
       {"card 1 line 2: link-shown", "card 1 line 3: hidden-line"}},
  };
  // The whole list is compared, order included, so an extra finding fails a case as surely as a
  // lost one.
  for (const Case& c : cases) EXPECT_EQ(check(c.lines), c.findings) << c.name;
}

// Checks <build>/hypertexts/<base>.TXT with its .IND; skipped until the build made it.
void checkBuilt(const std::string& base) {
  std::string txt = std::string(NAVO_HYPERTEXT_DIR) + "/" + base + ".TXT";
  std::string ind = std::string(NAVO_HYPERTEXT_DIR) + "/" + base + ".IND";
  // The skip returns from this helper only, so a caller must have nothing left to do after it.
  if (!std::filesystem::exists(txt)) GTEST_SKIP() << "not built (no sources yet): " << txt;
  std::vector<std::string> findings;
  if (std::filesystem::exists(ind)) {
    findings = testing_support::checkHypertextFiles(txt, ind);
  } else {
    // No indexer binary in this build: check through the scanner's own index.
    std::ifstream in(txt, std::ios::binary);
    // The empty braces are the end-of-stream iterator; binary mode keeps the CR LF pairs as they
    // stand in the file.
    std::string text(std::istreambuf_iterator<char>(in), {});
    findings =
        testing_support::checkHypertext(text, cards::indexBytes(cards::scanText(text).cards));
  }
  // Joined one to a line, so that a failure shows every finding at once.
  std::string all;
  for (const std::string& f : findings) all += "  " + f + "\n";
  EXPECT_TRUE(findings.empty()) << base << ": " << findings.size() << " findings:\n" << all;
}

TEST(HypertextCheck, BuiltNavoGuideKeepsTheRules) {
  checkBuilt("NAVO");
}
TEST(HypertextCheck, BuiltKeycardsReferenceKeepsTheRules) {
  checkBuilt("KEYCARDS");
}

}  // namespace
