// Each way of the scanner's bulk step, whichever instruction set it runs
// on, must count what a look at one line after another counts: the
// scanner takes the best the processor has, so a fault in another way
// would show only on some other machine.
#include "cards/linecount.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Counted {
  size_t stop = 0;  // where the first line not counted begins
  int64_t lines = 0;
  friend bool operator==(const Counted&, const Counted&) = default;
};

// Ordinary lines (whole, CR LF, at most 255 characters, not "@"), one
// after another from `start`, while their LF lies in the whole 64-byte
// steps before `end`.
Counted lineByLine(std::string_view t, size_t start, size_t end) {
  const size_t limit = start + (end - start) / 64 * 64;
  Counted c{start, 0};
  for (size_t lf; (lf = t.find('\n', c.stop)) != std::string_view::npos && lf < limit;) {
    const size_t len = lf - c.stop;
    if (t[c.stop] == '@' || len == 0 || t[lf - 1] != '\r' || len - 1 > 255) break;
    ++c.lines;
    c.stop = lf + 1;
  }
  return c;
}

TEST(LineCounters, CountWhatALineByLineLookCounts) {
  const std::vector<cards::LineCounter> ways = cards::lineCounters();
#if defined(__x86_64__)
  ASSERT_FALSE(ways.empty()) << "no way for SSE2";
#endif
  // Ordinary lines of many lengths, each kind of other line among them.
  const std::string others[] = {"@ 2\r\n",
                                "bare\n",
                                "\n",
                                "\r\n",
                                std::string(255, 'y') + "\r\n",
                                std::string(256, 'z') + "\r\n",
                                " @ not a marker\r\n",
                                "cr\rinside\r\n",
                                "@\r\n"};
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += std::string(static_cast<size_t>(i * 7 % 131), static_cast<char>('a' + i % 26)) + "\r\n";
    if (i % 5 == 0) text += others[static_cast<size_t>(i / 5) % std::size(others)];
  }
  std::vector<size_t> lineStarts = {0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lineStarts.push_back(i + 1);

  for (const cards::LineCounter& way : ways) {
    for (size_t start : lineStarts) {
      for (size_t length : {size_t{63}, size_t{64}, size_t{200}, size_t{1000}, text.size()}) {
        const size_t end = std::min(text.size(), start + length);
        Counted got;
        got.stop = static_cast<size_t>(
            way.count(text.data() + start, text.data() + end, got.lines) - text.data());
        ASSERT_EQ(got, lineByLine(text, start, end))
            << way.name << " from " << start << " to " << end << ": counted " << got.lines
            << ", stopped at " << got.stop;
      }
    }
  }
}

}  // namespace
