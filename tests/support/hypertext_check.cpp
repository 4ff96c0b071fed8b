#include "tests/support/hypertext_check.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cards/cardfile.h"
#include "viewer/card.h"

namespace testing_support {
namespace {

constexpr size_t kLongestLine = 255;

// A file held in memory, so the viewers' own loading reads it.
class MemoryFile : public pc::File {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
    bytes_.copy(static_cast<char*>(buf), got, static_cast<size_t>(offset));
    return static_cast<int64_t>(got);
  }
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string_view bytes_;
};

// Every line of a stretch, not only the 35 the viewers hold, and what follows
// the last LF.
std::vector<std::string_view> allLines(std::string_view stretch, std::string_view& rest) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  for (size_t lf; (lf = stretch.find('\n', at)) != std::string_view::npos; at = lf + 1)
    lines.push_back(stretch.substr(at, lf > at ? lf - at - 1 : 0));
  rest = stretch.substr(at);
  return lines;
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
  return viewer::visibleWidth(line);
}

std::vector<std::string> checkHypertext(std::string_view text, std::string_view index) {
  std::vector<std::string> findings;
  auto say = [&](long card, const std::string& what) {
    findings.push_back("card " + std::to_string(card) + ": " + what);
  };
  if (index.size() % cards::kIndexRecordSize != 0)
    findings.push_back("index: " + std::to_string(index.size()) +
                       " bytes, not a whole number of records");
  const long records = static_cast<long>(index.size() / cards::kIndexRecordSize);
  MemoryFile textFile(text), indexFile(index);

  std::set<long> present;
  std::map<long, std::vector<std::pair<std::string, long>>> links;  // label, target
  for (long n = 1; n <= records; ++n) {
    cards::IndexRecord rec;
    if (!cards::readIndexRecord(indexFile, n, rec) || rec.startOffset() == 0) continue;
    present.insert(n);
    viewer::Card card;
    std::string error = viewer::loadCard(textFile, indexFile, static_cast<int>(n), card);
    if (!error.empty()) {
      say(n, "the viewers cannot load it: " + error);
      continue;
    }

    auto start = static_cast<size_t>(std::llround(rec.startOffset()));
    std::string_view stretch =
        start < text.size()
            ? text.substr(start, static_cast<size_t>(std::max<int16_t>(rec.length, 0)))
            : std::string_view();
    std::string_view rest;
    std::vector<std::string_view> lines = allLines(stretch, rest);
    if (!rest.empty()) say(n, "text after its last line end");
    if (lines.size() > viewer::kMaxLines)
      say(n, std::to_string(lines.size()) + " lines, at most 35");
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].size() > kLongestLine)
        say(n, "line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].size()) +
                   " characters, at most 255");

    int toShow = 0;
    for (size_t i = 0; i < card.lines.size(); ++i) {
      const std::string& line = card.lines[i];
      if (!line.empty() && line[0] == ':') continue;
      ++toShow;
      int w = viewer::visibleWidth(line);
      if (w > viewer::kMaxTextWidth)
        say(n, "line " + std::to_string(i + 1) + " is " + std::to_string(w) +
                   " columns wide, at most 75");
    }
    if (toShow > viewer::kMaxShownLines)
      say(n, std::to_string(toShow) + " lines to show, at most 16");

    viewer::measureCard(card);
    // The colour pair the card's shown lines leave in force.
    char colour = 'N';
    for (int i = 0; i < card.shownLines; ++i) {
      const std::string& line = card.lines[static_cast<size_t>(i)];
      if (!line.empty() && line[0] == ':')
        say(n, "link line " + std::to_string(i + 1) + " is shown: a shown line comes after it");
      for (size_t p = 0; p + 1 < line.size(); ++p) {
        if (line[p] != '/') continue;
        char code = line[p + 1];
        if (code == 'I' || code == 'H' || code == 'N') colour = code;
        ++p;
      }
    }
    if (colour != 'N')
      say(n, std::string("ends with ") + (colour == 'I' ? "inverse" : "highlight") +
                 " colours in force");

    viewer::KeySet keys = viewer::parseLinks(card);
    for (size_t k = 0; k < viewer::kLinkKinds.size(); ++k)
      if (viewer::contains(keys, viewer::kLinkKinds[k].key))
        links[n].emplace_back(std::string(viewer::kLinkKinds[k].label), card.targets[k]);
  }

  for (const auto& [from, targets] : links)
    for (const auto& [label, t] : targets)
      if (!present.count(t))
        say(from,
            "link " + label + " leads to card " + std::to_string(t) + ", which does not exist");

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
