/*
 * Turns a screen into plain text and holds that text against a stored file, so a changed glyph,
 * attribute or cursor shows up as a text difference. matchesGolden renders first, then either
 * stores the result, when the environment asks for it, or compares it byte for byte. Each
 * rendering starts with an empty legend, so its letters depend on that one screen alone.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace testing_support {
namespace {

std::string path(const std::string& name) {
  return std::string(NAVO_GOLDEN_DIR) + "/" + name + ".txt";
}

// Letters follow the order of first appearance, row by row: the size is read before the insertion,
// so the first attribute without a fixed symbol gets A, the next B.
char symbolFor(uint8_t a, std::map<uint8_t, char>& legend) {
  if (a == pc::attr::kNormal) return '.';
  if (a == pc::attr::kInverse) return 'i';
  if (a == pc::attr::kHighlight) return 'h';
  auto it = legend.find(a);
  if (it != legend.end()) return it->second;
  char c = static_cast<char>('A' + legend.size());
  legend[a] = c;
  return c;
}

}  // namespace

std::string renderScreen(const pc::TextScreen& s) {
  std::ostringstream out;
  std::map<uint8_t, char> legend;
  // Held back until the end: the legend is printed above these rows but is complete only after the
  // last cell.
  std::ostringstream attrs;
  for (int r = 1; r <= pc::TextScreen::kRows; ++r) {
    std::string line = "|";
    std::string a = "|";
    for (int c = 1; c <= pc::TextScreen::kMaxColumns; ++c) {
      const pc::Cell& cell = s.at(r, c);
      pc::appendUtf8(line, pc::cp437ToUnicode(cell.ch));
      a.push_back(symbolFor(cell.attr, legend));
    }
    out << line << "|\n";
    attrs << a << "|\n";
  }
  out << "cursor " << s.cursorRow() << "," << s.cursorColumn()
      << (s.cursorVisible() ? " shown" : " hidden") << "\n";
  // The map runs by attribute value, not by letter: if 1E is met before 0C, the lines read "B =
  // 0C", then "A = 1E".
  for (auto& [a, c] : legend) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c = %02X\n", c, a);
    out << buf;
  }
  out << attrs.str();
  return out.str();
}

::testing::AssertionResult matchesGolden(const pc::TextScreen& screen, const std::string& name) {
  std::string actual = renderScreen(screen);
  const char* update = std::getenv("NAVO_UPDATE_GOLDEN");
  // Unset, empty and "0" all mean compare.
  if (update && *update && std::string(update) != "0") {
    std::ofstream(path(name), std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "updated " << path(name);
  }
  std::ifstream in(path(name), std::ios::binary);
  if (!in)
    return ::testing::AssertionFailure()
           << "no golden file " << path(name) << " (NAVO_UPDATE_GOLDEN=1 writes it); screen:\n"
           << actual;
  std::stringstream want;
  want << in.rdbuf();
  if (want.str() == actual) return ::testing::AssertionSuccess();
  // Point at the first differing line, then show both whole.
  std::istringstream a(actual), w(want.str());
  std::string la, lw;
  int line = 0;
  while (true) {
    bool ga = static_cast<bool>(std::getline(a, la)), gw = static_cast<bool>(std::getline(w, lw));
    ++line;
    if (!ga && !gw) break;
    // The second test stops where one text ends before the other.
    if (la != lw || ga != gw) break;
  }
  return ::testing::AssertionFailure()
         << "screen differs from " << path(name) << " at line " << line << "\n  want: " << lw
         << "\n  got:  " << la << "\nwhole screen:\n"
         << actual;
}

// Blanks are cut after the conversion; no multi-byte UTF-8 glyph ends in the byte of a blank, so
// none is split.
std::string rowUtf8(const pc::TextScreen& s, int row) {
  std::string out;
  for (int c = 1; c <= pc::TextScreen::kMaxColumns; ++c)
    pc::appendUtf8(out, pc::cp437ToUnicode(s.at(row, c).ch));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace testing_support
