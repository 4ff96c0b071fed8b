// The scanning rules on their own: the same text fed in pieces of any size
// must give the same cards, line flaws and total as fed whole, since the
// indexer reads files in blocks and a line, a CR LF or a marker line can
// straddle two of them.
#include "cards/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen : cards::ScanListener {
  std::string log;
  void cardClosed(const cards::ScannedCard& c) override {
    log += "card " + std::to_string(c.number) + " " + std::to_string(c.start) + "+" +
           std::to_string(c.length) + " line " + std::to_string(c.markerLine) + "\n";
  }
  void numberOutOfRange(long n, int64_t line) override {
    log += "range " + std::to_string(n) + " line " + std::to_string(line) + "\n";
  }
  void lineFlawed(const cards::LineFlaw& f) override {
    log += "flaw line " + std::to_string(f.line) + " len " + std::to_string(f.length) +
           (f.bareLf ? " lf" : "") + (f.noEnd ? " noend" : "") + (f.tooLong ? " long" : "") +
           (f.inCard ? " incard" : "") + "\n";
  }
};

std::string scanInPieces(std::string_view text, size_t piece) {
  Seen seen;
  cards::CardScanner s(seen);
  for (size_t i = 0; i < text.size() && s.feed(text.substr(i, piece)); i += piece) {
  }
  s.finish();
  return seen.log + "total " + std::to_string(s.total());
}

TEST(CardScanner, PiecesOfAnySizeGiveTheWholeScan) {
  // Long enough for the bulk ways through ordinary lines, with every kind
  // of other line among them: at every place of a block of 64 bytes.
  std::string mixed = "@ 1\r\n";
  const std::string others[] = {"bare\n",
                                "\n",
                                "@ 2\r\n",
                                std::string(255, 'y') + "\r\n",
                                std::string(256, 'z') + "\r\n",
                                "\r\n",
                                "@2001\r\n",
                                "cr\rcr\r\n"};
  for (int i = 0; i < 300; ++i) {
    mixed += std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "\r\n";
    if (i % 13 == 0) mixed += others[static_cast<size_t>(i / 13) % std::size(others)];
  }
  mixed += "@\r\nfine";
  const std::vector<std::string> texts = {
      mixed,
      "@ 1\r\nAlpha\r\none two\r\n@ 3\r\nGamma\r\n@\r\n",
      "intro\r\n@12 words\r\nA\r\n@ 0\r\nhidden\r\n@\t7.5\r\n @ 2\r\nB",
      "@ 1\nbare\r\n" + std::string(300, 'x') + "\r\n@ -4\r\n@ 2001\r\nX\x1A@ 5\r\n",
      "@ 1\r\n@ 2\r\n\r\n\r\n@",
  };
  for (const std::string& t : texts) {
    std::string whole = scanInPieces(t, t.size() + 1);
    for (size_t piece : {1, 2, 3, 7, 64, 100, 4096}) EXPECT_EQ(scanInPieces(t, piece), whole) << t;
  }
}

TEST(CardScanner, ReportsEachCardFlawAndNumberWhereItStands) {
  std::string text = "@ 1\nbare\r\n" + std::string(300, 'x') + "\r\n@ -4\r\n@ 2001\r\nX\x1A@ 5\r\n";
  EXPECT_EQ(scanInPieces(text, text.size()),
            "flaw line 1 len 3 lf\n"
            "flaw line 3 len 300 long incard\n"
            "card 1 4+308 line 1\n"
            "range -4 line 4\n"
            "range 2001 line 5\n"
            "flaw line 6 len 1 noend\n"
            "total 327");
}

}  // namespace
