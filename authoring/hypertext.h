// A hypertext as the authoring tools read it: the card text and, when there
// is one, its index, held in memory. The text is scanned with the indexer's
// own rules (cards/scan.h), which give where every card really lies; the
// cards are then read and drawn by the viewer engine itself (loadCard,
// measureCard, drawCard, parseLinks) at those positions, which are the ones
// the indexer writes. So a stale index never hides what the text says: it is
// compared with the scan and reported on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/cardfile.h"
#include "cards/scan.h"
#include "platform/files.h"
#include "platform/memfiles.h"
#include "platform/screen.h"
#include "viewer/engine.h"
#include "viewer/offscreen.h"

namespace authoring {

// How much of the files the tools read. A viewer is sent into the text only
// by an index the indexer writes, and the indexer records no card starting
// past 16,777,216 (the last offset the start field holds exactly) nor more
// than 32767 bytes of a card: no byte past 16,809,983 can be shown. The
// index holds one record per card number, 1 to 2000.
constexpr int64_t kLongestText = cards::kLastExactStart + cards::kLongestCard;
constexpr int64_t kLongestIndex = cards::kHighestCard * cards::kIndexRecordSize;

// The scan of the text, what repeats kept once with its count, so that what
// the tools hold grows with the card numbers, not with the lines: a text of
// ten million bad lines costs a few records.
struct TextScan {
  // The first card of each number, in the order of the text.
  std::vector<cards::ScannedCard> cards;
  // A number written again: the line of its second marker line, and how
  // many marker lines of it came after the first.
  struct Again {
    int64_t line = 0;
    int64_t count = 0;
  };
  std::map<int, Again> again;
  // Of each kind of flawed line in a card (one of bareLf, tooLong, noEnd
  // set in `first`), the first such line and how many lines of the card
  // have it; the cards of a number written twice count together.
  struct Flaw {
    int card = 0;
    int line = 0;  // of the card, from 1 (the title)
    cards::LineFlaw first;
    int64_t count = 0;
  };
  std::vector<Flaw> flaws;
  // Marker numbers outside 1 to 2000: the first, its line, how many.
  long outOfRange = 0;
  int64_t outOfRangeLine = 0;
  int64_t outOfRangeCount = 0;
  int64_t total = 0;  // bytes of the text up to its end or Ctrl-Z
  // Lines of the text, in cards or not, and those of them that end in LF
  // alone or have no line end at all.
  int64_t lines = 0;
  int64_t bareLfLines = 0;
  int64_t unendedLines = 0;
};

struct Hypertext {
  std::string textName;   // NAME.TXT as named, CP437
  std::string indexName;  // NAME.IND
  std::string text;       // the bytes of the text file, at most kLongestText, whole lines
  std::string index;      // the bytes of the index file, when present, at most kLongestIndex
  bool indexPresent = false;
  // The file goes on past what was read: past kLongestText with no Ctrl-Z
  // before, past kLongestIndex. The sizes are those of the files.
  bool textCut = false;
  bool indexCut = false;
  int64_t textSize = 0;
  int64_t indexSize = 0;
  TextScan scan;
  std::string freshIndex;  // what the indexer writes for this text
  // The card of each number that the index keeps (the last of a number).
  std::map<int, cards::ScannedCard> cards;
};

// Builds a Hypertext from bytes (tests, and loadHypertext).
Hypertext makeHypertext(std::string textName, std::string indexName, std::string text,
                        std::string index, bool indexPresent);

// At most `limit` bytes from the start of the file, and whether it goes on
// past them (`cut`); false when a read fails.
bool readUpTo(pc::File& file, int64_t limit, std::string& out, bool& cut);

// Reads base + ".TXT" and base + ".IND" (the viewers' name rule, DOS name
// resolution). False with `error` (Italian, CP437) when the text file cannot
// be read, or the index exists and cannot be read; a missing index is fine.
bool loadHypertext(pc::Files& files, std::string_view base, Hypertext& out, std::string& error);

// Card numbers with a card, ascending.
std::vector<int> cardNumbers(const Hypertext& h);

// Bytes of the files for a terminal, as UTF-8 that holds no control: in
// card text every control byte (0-31, 127) as the CP437 glyph the viewer
// draws for it, NUL (drawn blank) as "\x00"; in a file name, or anything
// typed, every control byte as "\xNN". No CP437 glyph is a C1 control.
std::string glyphText(std::string_view cp437);
std::string escapedText(std::string_view cp437);
// A JSON string of UTF-8 text, which is a JavaScript string too; the
// controls, DEL among them, escaped.
std::string jsonString(std::string_view utf8);

// An authoring tool's command line: the words, and the tool's own options
// (those in `own`) in the order given; "--" ends the options, --help and
// --version are answered on `out`. `done` holds the status to end with when
// the line was answered (0) or is wrong (2: an unknown option, told on
// `err` with its control bytes shown, never sent).
struct ToolLine {
  std::vector<std::string> words;
  std::vector<std::string> options;
  std::optional<int> done;
};
ToolLine readToolLine(const std::vector<std::string>& args, const char* tool, const char* help,
                      std::initializer_list<std::string_view> own, std::ostream& out,
                      std::ostream& err);
// "tool: message" and where to look (tool --help) on `err`; gives 2.
int usageError(std::ostream& err, const char* tool, const std::string& message);

// Runs a tool's body; an allocation that fails ends it with one line on
// `err` and status 2 instead of an abort.
int withMemoryGuard(std::string_view tool, std::ostream& err, const std::function<int()>& body);

using pc::MemoryFile;
using pc::MemoryFiles;

// Draws the cards of a hypertext with the viewer engine, each one on a
// cleared screen from normal colours, as a viewer shows it as its first card.
class CardRenderer {
 public:
  explicit CardRenderer(const Hypertext& h);
  CardRenderer(const CardRenderer&) = delete;
  CardRenderer& operator=(const CardRenderer&) = delete;

  // Empty on success, else the viewer's message ("La scheda 7 non esiste").
  std::string show(int n);

  const viewer::Card& card() const { return view_.card(); }
  const viewer::KeySet& keys() const { return view_.keys(); }
  const viewer::Rect& frame() const { return view_.frame(); }
  const pc::TextScreen& screen() const { return view_.screen(); }
  // The colour pair in force once the card is drawn.
  uint8_t colourAtEnd() { return view_.colour(); }
  // The target of link kind k (0 to 14) of the card shown.
  int target(int k) const { return card().targets[static_cast<size_t>(k)]; }

 private:
  MemoryFiles files_;
  viewer::OffscreenViewer view_;
  bool open_ = false;
};

}  // namespace authoring
