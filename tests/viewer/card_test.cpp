// Card loading, link lines and measuring, on files built in memory.
#include "viewer/card.h"

#include <gtest/gtest.h>

#include "tests/viewer/fixture.h"
#include "viewer/engine.h"

namespace {

// A load and the message the viewer words for it: empty when it succeeds.
std::string load(pc::File& text, pc::File& index, int n, viewer::Card& card) {
  // The tests compare the message text, not the error value, so the wording and the card number in
  // it are checked together.
  return viewer::loadErrorText(viewer::loadCard(text, index, n, card), n);
}

using viewer::Card;
using viewer_test::indexRecord;
using viewer_test::MemoryFile;
using Lines = std::vector<std::string>;

std::string repeatText(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// 80 bytes per line with CR LF, numbered so each line is told apart.
std::string numberedLines(int count, size_t width) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string line = "L" + std::to_string(i);
    // Pads with dots or cuts to the width, which leaves out the CR LF: a line of width 30 takes 32
    // bytes in the file.
    line.resize(width, '.');
    out += line + "\r\n";
  }
  return out;
}

// The same lines without their CR LF, as a loaded card should hold them.
Lines numberedLineList(int count, size_t width) {
  Lines out;
  for (int i = 1; i <= count; ++i) {
    std::string line = "L" + std::to_string(i);
    line.resize(width, '.');
    out.push_back(line);
  }
  return out;
}

// One load and its outcome. The lines are compared only when no error is expected.
struct LoadCase {
  const char* what;
  std::string text;
  std::string index;
  int card;
  std::string error;  // empty: success with `lines`
  Lines lines;
};

// The six-line file of the card format's own example: cards 1 and 3.
const std::string kSmallText = "@ 1\r\nAlpha\r\none two\r\n@ 3\r\nGamma\r\n@\r\n";
// Records of six bytes, one for each card from 1, holding start and length. "@ 1" with its CR LF
// takes bytes 0 to 4, so card 1 starts at 5 and runs 7 + 9 = 16 bytes; "@ 3" takes 21 to 25, so
// card 3 starts at 26 for 7 bytes. The zero record between them is card 2.
const std::string kSmallIndex = indexRecord(5, 16) + std::string(6, '\0') + indexRecord(26, 7);

std::vector<LoadCase> loadCases() {
  // The rule behind many of these: a line ends at LF and loses the one byte before it, CR or not.
  // So "abcX" gives "abc", a lone LF gives an empty line, and text after the last LF is not kept.
  // In the cut indexes, 3 bytes do not complete the first start field, while 16 bytes hold all of
  // card 3's start (12 to 15) but none of its length, which then acts as zero.
  std::vector<LoadCase> cases = {
      {"stretch inside one record", kSmallText, kSmallIndex, 1, "", {"Alpha", "one two"}},
      {"second card of the file", kSmallText, kSmallIndex, 3, "", {"Gamma"}},
      {"zero record is an absent card", kSmallText, kSmallIndex, 2, "La scheda 2 non esiste", {}},
      {"beyond the index", kSmallText, kSmallIndex, 7, "La scheda 7 non esiste", {}},
      {"card 0", kSmallText, kSmallIndex, 0, "Errore in lettura indice scheda 0", {}},
      {"negative card", kSmallText, kSmallIndex, -3, "Errore in lettura indice scheda-3", {}},
      {"byte before LF dropped whatever it is",
       "@ 1\r\nabcX\nde\r\n\n@\r\n",
       indexRecord(5, 10),
       1,
       "",
       {"abc", "de", ""}},
      {"LF-only lines lose their last character",
       "@ 1\nabc\nxy\n@\n",
       indexRecord(4, 7),
       1,
       "",
       {"ab", "x"}},
      {"last line without LF is not held",
       "@ 1\r\nAlpha\r\nrest",
       indexRecord(5, 11),
       1,
       "",
       {"Alpha"}},
      {"NUL bytes stay in the line",
       std::string("@ 1\r\na\0b\r\n@\r\n", 13),
       indexRecord(5, 5),
       1,
       "",
       {std::string("a\0b", 3)}},
      {"zero length is a card without lines", kSmallText, indexRecord(5, 0), 1, "", {}},
      {"negative length reads as an empty stretch", kSmallText, indexRecord(5, -200), 1, "", {}},
      {"negative start is unreadable",
       kSmallText,
       indexRecord(-80, 10),
       1,
       "Errore in lettura dati scheda 1",
       {}},
      {"stretch past the end of the text reads zeros",
       kSmallText,
       indexRecord(1000, 50),
       1,
       "",
       {}},
      {"index cut inside the start field",
       kSmallText,
       kSmallIndex.substr(0, 3),
       1,
       "La scheda 1 non esiste",
       {}},
      {"index cut inside the length field", kSmallText, kSmallIndex.substr(0, 16), 3, "", {}},
  };
  // A stretch over many records, starting three bytes before a boundary.
  {
    // The stretch covers bytes 77 to 460, so it touches six records of 80. Neither the x's before
    // it nor the "@" after it may turn up in the lines.
    std::string text = std::string(77, 'x') + numberedLines(12, 30) + "@\r\n";
    cases.push_back({"stretch over many records", text, indexRecord(77, 12 * 32), 1, "",
                     numberedLineList(12, 30)});
  }
  // Ends on a record boundary at the end of the file: one more record is
  // read, past the end, and adds nothing.
  {
    // Byte 160 is the end of the second record of 80 and also the end of the text.
    std::string text = "@ 1\r\n" + numberedLines(5, 29);  // 5 + 5 * 31 = 160 bytes
    cases.push_back({"ends on a boundary past the end of the file", text, indexRecord(5, 155), 1,
                     "", numberedLineList(5, 29)});
  }
  // 40 lines: the first 35 are held, the load succeeds.
  {
    std::string text = "@ 1\r\n" + numberedLines(40, 10) + "@\r\n";
    cases.push_back({"forty lines hold thirty-five", text, indexRecord(5, 40 * 12), 1, "",
                     numberedLineList(35, 10)});
  }
  // A line of 300 characters is held in full.
  {
    // 302 is the 300 characters and the CR LF.
    std::string text = "@ 1\r\n" + std::string(300, 'w') + "\r\n@\r\n";
    cases.push_back(
        {"line over 255 characters", text, indexRecord(5, 302), 1, "", {std::string(300, 'w')}});
  }
  // Binary junk: whatever the bytes, only what the stretch holds is cut.
  {
    std::string junk;
    for (int i = 0; i < 256; ++i) junk.push_back(static_cast<char>(i));
    std::string text = "@ 1\r\n" + junk + "\r\n";
    // Each byte's value is its position, so the first LF stands at 10. The line before it is bytes
    // 0 to 9 less the last one, which leaves nine.
    std::string expectFirst = junk.substr(0, 9);  // byte 10 is the first LF, byte 9 dropped
    // The second line is bytes 11 to 255, ended by the CR LF added after the junk. The CR at 13
    // stays in it, since no LF follows directly. 258 is 256 and those two bytes.
    cases.push_back(
        {"binary bytes", text, indexRecord(5, 258), 1, "", {expectFirst, junk.substr(11)}});
  }
  return cases;
}

TEST(LoadCard, Table) {
  for (const LoadCase& c : loadCases()) {
    SCOPED_TRACE(c.what);
    MemoryFile text(c.text), index(c.index);
    Card card;
    // A leftover line shows whether a load clears the card: the cases that expect no lines would
    // fail if it stayed.
    card.lines = {"left from an earlier card"};
    std::string error = load(text, index, c.card, card);
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(card.lines, c.lines);
    }
  }
}

TEST(LoadCard, ReadFailuresNameTheCard) {
  Card card;
  {
    // The text file fails while the index is good, so the message must speak of the data ("dati");
    // the next block turns this round and expects the index ("indice").
    MemoryFile text(kSmallText, /*failFrom=*/0), index(kSmallIndex);
    EXPECT_EQ(load(text, index, 3, card), "Errore in lettura dati scheda 3");
  }
  {
    MemoryFile text(kSmallText), index(kSmallIndex, /*failFrom=*/0);
    EXPECT_EQ(load(text, index, 1, card), "Errore in lettura indice scheda 1");
  }
  // A failure leaves no trace on the next load.
  MemoryFile text(kSmallText), index(kSmallIndex);
  // Card 0 fails first, then card 1 is loaded into the same card from the same two files.
  EXPECT_NE(load(text, index, 0, card), "");
  EXPECT_EQ(load(text, index, 1, card), "");
  EXPECT_EQ(card.lines, (Lines{"Alpha", "one two"}));
}

TEST(LoadCard, ReadsOnlyTheRecordsOfTheCardAndStopsAtThirtyFiveLines) {
  // Card 2 of a file with a big card 1 before it.
  std::string text = "@ 1\r\n" + repeatText(std::string(78, 'a') + "\r\n", 100);
  // Card 1 takes 5 + 100 * 80 = 8005 bytes. Skipping the five bytes of "@ 2" and its CR LF puts
  // the start of card 2 at 8010.
  const size_t start2 = text.size() + 5;
  text += "@ 2\r\n" + numberedLines(3, 10);
  const size_t after2 = text.size();
  text += "@ 3\r\n" + numberedLines(50, 78) + "@\r\n";
  // Card 2 is three lines of 12 bytes, 36 in all, so after2 is 8046 and card 3 starts at 8051.
  std::string index = indexRecord(5, 8000) + indexRecord(static_cast<double>(start2), 36) +
                      indexRecord(static_cast<double>(after2 + 5), 50 * 80);

  MemoryFile textFile(text), indexFile(index);
  Card card;
  ASSERT_EQ(load(textFile, indexFile, 2, card), "");
  EXPECT_EQ(card.lines, numberedLineList(3, 10));
  EXPECT_EQ(indexFile.reads(), 1);
  EXPECT_LE(textFile.bytesRead(), 2u * 80u);  // 36 bytes span at most two records

  // A new file object, so that its byte count starts from zero; the index object is used again.
  MemoryFile textFile3(text);
  ASSERT_EQ(load(textFile3, indexFile, 3, card), "");
  EXPECT_EQ(card.lines.size(), 35u);
  // Thirty-five lines of 80 bytes from 8051 end at byte 10850, which touches records 100 to 135
  // counted from 0: 36 records, just under the limit.
  EXPECT_LT(textFile3.bytesRead(), 37u * 80u);  // not the 50 records of the whole stretch
}

TEST(LoadCard, CardBeyondSixteenBitRecordNumbers) {
  // 3,000,000 / 80 is record 37500 counted from 0, too large for a signed 16-bit number. The index
  // entry's 17 bytes are "Lontana" and "second", each with CR LF.
  const int64_t at = 3'000'000;  // past 32766 records of 80 bytes
  viewer_test::SparseFile text(at + 200, at, "Lontana\r\nsecond\r\n");
  MemoryFile index(indexRecord(static_cast<double>(at), 17));
  Card card;
  ASSERT_EQ(load(text, index, 1, card), "");
  EXPECT_EQ(card.lines, (Lines{"Lontana", "second"}));
}

struct LinkCase {
  const char* what;
  Lines lines;
  std::vector<std::pair<pc::Key, int>> links;  // key and target, in link-kind order
};

TEST(ParseLinks, Table) {
  using namespace pc::keys;
  // A label is found with its "=", so "F10=" does not match "F1=", yet "XF1=" does. Its number may
  // follow blanks, a tab or a sign and stops at the first other character; with no digits, or
  // outside -32768 to 32767, it is 0. In the last case two plain lines make the shown count 2, so
  // positions 1 and 2 are shown, ":F1=4" among them, and only "D=2" is searched.
  const std::vector<LinkCase> cases = {
      {"two labels", {"T", ":F1=12 F2=30"}, {{f(1), 12}, {f(2), 30}}},
      {"blank after the label", {"T", ":F1= 12"}, {{f(1), 12}}},
      {"number ends at a letter", {"T", ":F1=12x"}, {{f(1), 12}}},
      {"no digit gives 0", {"T", ":F1=abc"}, {{f(1), 0}}},
      {"tab and sign", {"T", ":F1=\t-5 F2=+6"}, {{f(1), -5}, {f(2), 6}}},
      {"outside 16 bits gives 0",
       {"T", ":F1=40000 F2=-32769 F3=32767 F4=-32768"},
       {{f(1), 0}, {f(2), 0}, {f(3), 32767}, {f(4), -32768}}},
      {"a huge number gives 0", {"T", ":F1=99999999999999999999"}, {{f(1), 0}}},
      {"label inside a longer word", {"T", ":vedi XF1=3"}, {{f(1), 3}}},
      {"F10 is not F1", {"T", ":F10=9"}, {{f(10), 9}}},
      {"every other kind",
       {"T", ":R=4 A=5 B=6 S=7 D=8"},
       {{kReturn, 4}, {kUp, 5}, {kDown, 6}, {kLeft, 7}, {kRight, 8}}},
      {"first occurrence in a line", {"T", ":F1=1 F1=2"}, {{f(1), 1}}},
      {"keys in the kinds' order, not the line's", {"T", ":D=1 F1=2"}, {{f(1), 2}, {kRight, 1}}},
      {"labels run together", {"T", ":=F1=F2=3"}, {{f(1), 0}, {f(2), 3}}},
      {"last line wins", {"T", ":F1=1", ":F1=2"}, {{f(1), 2}}},
      {"a comment line", {"T", ":nessun collegamento"}, {}},
      {"labels in shown lines are text", {"T", "F1=5 R=3"}, {}},
      {"lines after the 16th shown are searched",
       {"T", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "vai F2=5", ":R=1"},
       {{f(2), 5}, {kReturn, 1}}},
      {"shown by position: a later plain line pushes a link line into view",
       {"T", ":F1=4", "D=2"},
       {{kRight, 2}}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Card card;
    card.lines = c.lines;
    // Must come before parseLinks: it sets the count of shown lines, and the link search begins
    // after them.
    viewer::measureCard(card);
    viewer::KeySet keys = viewer::parseLinks(card);
    // Stops the test on a wrong count, since the loop below reads c.links by the same index.
    ASSERT_EQ(keys.size(), c.links.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i], c.links[i].first) << pc::keyName(keys[i]);
      // Targets are stored by link kind, not by place in the key list, so the kind is looked up
      // from the key. For ":D=1 F1=2" the second key is the right arrow, whose target is not at
      // index 1.
      for (int k = 0; k < viewer::kLinkKindCount; ++k)
        if (viewer::kLinkKinds[k].key == keys[i]) {
          EXPECT_EQ(card.targets[k], c.links[i].second);
        }
    }
  }
}

TEST(ParseLinks, KindsNotFoundKeepTheirTargetsButNotTheirKeys) {
  Card card;
  card.lines = {"T", ":F1=5 F2=6"};
  viewer::measureCard(card);
  viewer::parseLinks(card);
  // The same card is parsed again with F1 gone. The key set must hold F2 alone, and the target at
  // index 1, which is F2's, must change from 6 to 7.
  card.lines = {"T", ":F2=7"};
  viewer::measureCard(card);
  viewer::KeySet keys = viewer::parseLinks(card);
  EXPECT_EQ(keys, viewer::KeySet{pc::keys::f(2)});
  EXPECT_EQ(card.targets[1], 7);
}

TEST(VisibleWidth, MarkupCodes) {
  // A slash takes the next character with it and usually adds no width: "/Ia/N" leaves only the
  // "a". "//" shows one slash, and /A, /B, /S and /D take one column each. A slash at the very end
  // counts nothing, so "///" is 1, and "/H[F1]/N" is 4 for the bracketed name.
  const std::vector<std::pair<std::string, int>> cases = {
      {"abc", 3},      {"/Ia/N", 1}, {"//", 1}, {"/x", 0},       {"/i", 0},   {"a/", 1},
      {"/A/B/S/D", 4}, {"///", 1},   {"", 0},   {"/H[F1]/N", 4}, {"a//b", 3}, {"/I/", 0},
  };
  for (const auto& [line, width] : cases) EXPECT_EQ(viewer::visibleWidth(line), width) << line;
}

TEST(MeasureCard, Frames) {
  struct Case {
    const char* what;
    Lines lines;
    viewer::Rect frame;
    int shown, textWidth, titleWidth;
  };
  Lines sixteen(18, "x");  // 18 shown-looking lines: 16 shown, all counted for the width
  // The widest line is the last of 18, past the 16 shown, and still sets the text width to 30.
  sixteen[17] = std::string(30, 'w');
  // Frames are left, top, right, bottom, with both edges included. The width is the text width + 4
  // and the height the shown lines + 3: "Titolo" gives 10 columns (35 to 44) and 4 rows (9 to 12).
  // In these cases left is (81 - width) / 2 rounded down. With nothing to show, one row is still
  // kept, so the height stays 4. The title width comes from the first line even when that is a
  // link line, hence 5 for ":F1=2".
  const std::vector<Case> cases = {
      {"one line", {"Titolo"}, {35, 9, 44, 12}, 1, 6, 6},
      {"five lines of width 40",
       {"T", std::string(40, 'a'), "b", "c", "d", ":F1=2"},
       {18, 7, 61, 14},
       5,
       40,
       1},
      {"sixteen lines fill rows 4 to 22", sixteen, {23, 4, 56, 22}, 16, 30, 1},
      {"width 75 fills columns 1 to 79", {"T", std::string(75, 'a')}, {1, 8, 79, 12}, 2, 75, 1},
      {"wider than 75 stays 75", {"T", std::string(90, 'a')}, {1, 8, 79, 12}, 2, 75, 1},
      {"link lines do not count", {"T", ":" + std::string(60, 'a')}, {38, 9, 42, 12}, 1, 1, 1},
      {"no line to show: one empty title row", {}, {38, 9, 41, 12}, 0, 0, 0},
      {"only link lines", {":F1=2"}, {38, 9, 41, 12}, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Card card;
    card.lines = c.lines;
    viewer::Rect r = viewer::measureCard(card);
    EXPECT_EQ(r, c.frame) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(card.shownLines, c.shown);
    EXPECT_EQ(card.textWidth, c.textWidth);
    EXPECT_EQ(card.titleWidth, c.titleWidth);
  }
}

}  // namespace
