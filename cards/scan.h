// The scanning rules of a card text file, as the indexer applies them and a
// checker can reuse them: the text ends at the end of the data or at the
// first Ctrl-Z; lines end at LF (a CR just before it belongs to the line
// end); a line whose first character is "@" is a marker line that ends the
// open card and opens the card it numbers. Positions are counted from the
// real bytes, so they are right whatever the line ends and lengths are.
// Lines that the viewers would not read as written (LF without CR, over 255
// characters, the last line of a card without a line end) are reported so
// the caller can warn.
//
// The scanner is fed the text in pieces of any size and tells its listener
// about every card as the card ends, in the order of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace cards {

constexpr long kHighestCard = 2000;
constexpr int64_t kLongestCard = 32767;  // longer cards are recorded cut to this
constexpr int64_t kLongestLine = 255;
constexpr int64_t kLastExactStart = 16777216;  // 2^24: an MBF single holds every integer up to it

struct ScannedCard {
  long number = 0;         // 1 to 2000
  int64_t start = 0;       // offset of the first byte after the marker line
  int64_t length = 0;      // bytes up to the next marker line or the end of the text, uncut
  int64_t markerLine = 0;  // line number, from 1, of the card's marker line
};

struct LineFlaw {
  int64_t line = 0;      // line number, from 1
  int64_t length = 0;    // characters, without the line end
  bool bareLf = false;   // ends in LF without CR
  bool noEnd = false;    // the last line of the text, with no LF
  bool tooLong = false;  // more than 255 characters
  bool inCard = false;   // an ordinary line of an open card
};

class ScanListener {
 public:
  virtual ~ScanListener() = default;
  virtual void cardClosed(const ScannedCard& card) = 0;
  // A marker line whose number is neither 0 nor 1 to 2000: it ends the open
  // card like a 0 and opens none.
  virtual void numberOutOfRange(long number, int64_t line) = 0;
  virtual void lineFlawed(const LineFlaw& flaw) = 0;
};

class CardScanner {
 public:
  explicit CardScanner(ScanListener& listener) : listener_(listener) {}

  // Scans the next bytes of the text. False once the text has ended at a
  // Ctrl-Z; the bytes from there on are not looked at.
  bool feed(std::string_view bytes);
  // The data has ended: the last line and the open card end with it.
  void finish();

  bool ended() const { return ended_; }
  // Bytes of the text read so far, a Ctrl-Z and what follows not counted.
  int64_t total() const { return offset_; }
  // The total the indexer reports: as total(), but a last line without its
  // line end counts 2 for one all the same, as every other line does for its
  // CR LF.
  int64_t reportedTotal() const { return offset_ + unendedLastLine_; }
  int64_t lines() const { return lineNumber_; }

 private:
  void endLine(bool withLf);
  // Counts the ordinary lines from p, a line start: each whole, ended by
  // CR LF, of at most 255 characters and no marker. Gives where the first
  // other line, or the unfinished last one, begins.
  const char* ordinaryLines(const char* p, const char* end);
  void closeCard(int64_t end);

  ScanListener& listener_;
  int64_t offset_ = 0;      // bytes counted so far
  int64_t lineStart_ = 0;   // offset of the current line's first byte
  int64_t lineNumber_ = 0;  // lines begun so far
  int64_t lineLength_ = 0;  // bytes of the current line so far
  bool inLine_ = false;     // some byte of the current line has been read
  bool marker_ = false;     // the current line is a marker line
  bool lastWasCr_ = false;  // the byte read last was a CR
  std::string markerText_;  // the current marker line, as far as the number needs it
  long card_ = 0;           // open card, 0 for none
  int64_t cardStart_ = 0;
  int64_t cardMarkerLine_ = 0;
  bool ended_ = false;
  int64_t unendedLastLine_ = 0;  // what reportedTotal() adds for the last line's missing end
};

// The whole scan of a text held in memory, for checkers and tests.
struct ScanResult {
  std::vector<ScannedCard> cards;
  std::vector<std::pair<long, int64_t>> outOfRange;  // number, line
  std::vector<LineFlaw> flaws;
  int64_t total = 0;
};
ScanResult scanText(std::string_view bytes);

// Feeds a file from its start, in large blocks, until its end or a Ctrl-Z,
// then finishes the scan. False when a read failed (the scan is then left
// unfinished). `stop` is polled between blocks: a listener that has seen
// enough sets it.
bool scanFile(pc::File& file, CardScanner& scanner, const bool* stop = nullptr);

// The index file's bytes for the cards scanned: record n for card n, up to
// the highest number; lengths cut to 32767; a later card replaces an earlier
// one of the same number. Starts past 16777216 must have been refused before.
std::string indexBytes(const std::vector<ScannedCard>& cards);

}  // namespace cards
