#include "tests/support/hypertext_check.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cards/cardfile.h"

namespace testing_support {
namespace {

// The viewer engine's own parser is not there yet; this is the reading its
// rules describe, kept small: labels in the order the viewers search them.
const char* const kLabels[] = {"F1=", "F2=",  "F3=", "F4=", "F5=", "F6=", "F7=", "F8=",
                               "F9=", "F10=", "R=",  "A=",  "B=",  "S=",  "D="};
constexpr size_t kHeldLines = 35;
constexpr int kShownLines = 16;
constexpr int kWidestLine = 75;
constexpr size_t kLongestLine = 255;

long linkNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (n < 100000000) n = n * 10 + (s[i] - '0');
  return negative ? -n : n;
}

const char* colourName(char c) {
  return c == 'I' ? "inverse" : "highlight";
}

struct Card {
  std::vector<std::string> lines;  // every line of the stretch that ends in LF
  std::string rest;                // bytes after the last LF
};

Card cutLines(std::string_view stretch) {
  Card card;
  size_t at = 0;
  for (size_t lf; (lf = stretch.find('\n', at)) != std::string_view::npos; at = lf + 1) {
    std::string_view line = stretch.substr(at, lf - at);
    if (!line.empty()) line.remove_suffix(1);  // the CR of a well-formed file
    card.lines.emplace_back(line);
  }
  card.rest = stretch.substr(at);
  return card;
}

std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int visibleWidth(std::string_view line) {
  int w = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '/') {
      ++w;
      continue;
    }
    if (i + 1 < line.size() && std::strchr("ABSD/", line[i + 1])) ++w;
    ++i;
  }
  return w;
}

std::vector<std::string> checkHypertext(std::string_view text, std::string_view index) {
  std::vector<std::string> findings;
  auto say = [&](long card, const std::string& what) {
    findings.push_back("card " + std::to_string(card) + ": " + what);
  };
  if (index.size() % cards::kIndexRecordSize != 0)
    findings.push_back("index: " + std::to_string(index.size()) +
                       " bytes, not a whole number of records");
  long records = static_cast<long>(index.size() / cards::kIndexRecordSize);

  std::set<long> present;
  std::map<long, std::vector<std::pair<std::string, long>>> links;  // label, target
  for (long n = 1; n <= records; ++n) {
    auto rec = cards::IndexRecord::fromBytes(reinterpret_cast<const uint8_t*>(index.data()) +
                                             (n - 1) * cards::kIndexRecordSize);
    double start = rec.startOffset();
    if (start == 0) continue;
    present.insert(n);
    if (start != std::floor(start) || start < 0 || rec.length < 0) {
      say(n, "damaged index record");
      continue;
    }
    auto from = static_cast<size_t>(start);
    std::string stretch(static_cast<size_t>(rec.length), '\0');  // past the end: zero bytes
    if (from < text.size()) {
      std::string_view have = text.substr(from, stretch.size());
      stretch.replace(0, have.size(), have);
    }
    Card card = cutLines(stretch);
    if (!card.rest.empty()) say(n, "text after its last line end");
    if (card.lines.size() > kHeldLines)
      say(n, std::to_string(card.lines.size()) + " lines, at most 35");
    for (size_t i = 0; i < card.lines.size(); ++i)
      if (card.lines[i].size() > kLongestLine)
        say(n, "line " + std::to_string(i + 1) + " has " + std::to_string(card.lines[i].size()) +
                   " characters, at most 255");
    if (card.lines.size() > kHeldLines) card.lines.resize(kHeldLines);

    int toShow = 0;
    for (size_t i = 0; i < card.lines.size(); ++i) {
      const std::string& line = card.lines[i];
      if (!line.empty() && line[0] == ':') continue;
      ++toShow;
      int w = visibleWidth(line);
      if (w > kWidestLine)
        say(n, "line " + std::to_string(i + 1) + " is " + std::to_string(w) +
                   " columns wide, at most 75");
    }
    if (toShow > kShownLines) say(n, std::to_string(toShow) + " lines to show, at most 16");
    size_t shown = static_cast<size_t>(std::min(toShow, kShownLines));

    char colour = 'N';
    for (size_t i = 0; i < shown; ++i) {
      const std::string& line = card.lines[i];
      if (!line.empty() && line[0] == ':')
        say(n, "link line " + std::to_string(i + 1) + " is shown: a shown line comes after it");
      for (size_t p = 0; p + 1 < line.size(); ++p) {
        if (line[p] != '/') continue;
        char code = line[p + 1];
        if (code == 'I' || code == 'H' || code == 'N') colour = code;
        ++p;
      }
    }
    if (colour != 'N') say(n, std::string("ends with ") + colourName(colour) + " colours in force");

    for (size_t i = shown; i < card.lines.size(); ++i) {
      std::string_view line = card.lines[i];
      for (const char* label : kLabels) {
        size_t at = line.find(label);
        if (at == std::string_view::npos) continue;
        long target = linkNumber(line.substr(at + std::strlen(label)));
        links[n].emplace_back(label, target);
      }
    }
  }

  for (const auto& [from, targets] : links) {
    for (const auto& [label, t] : targets)
      if (!present.count(t))
        say(from,
            "link " + label + " leads to card " + std::to_string(t) + ", which does not exist");
  }

  if (!present.count(1)) {
    findings.push_back("card 1 does not exist");
    return findings;
  }
  std::set<long> reached{1};
  std::deque<long> todo{1};
  while (!todo.empty()) {
    long c = todo.front();
    todo.pop_front();
    for (const auto& [label, t] : links[c])
      if (present.count(t) && reached.insert(t).second) todo.push_back(t);
  }
  for (long c : present)
    if (!reached.count(c)) say(c, "not reachable from card 1");
  return findings;
}

std::vector<std::string> checkHypertextFiles(const std::string& textPath,
                                             const std::string& indexPath) {
  bool textOk = false, indexOk = false;
  std::string text = readFile(textPath, textOk);
  std::string index = readFile(indexPath, indexOk);
  if (!textOk || !indexOk) return {"cannot read " + std::string(!textOk ? textPath : indexPath)};
  return checkHypertext(text, index);
}

}  // namespace testing_support
