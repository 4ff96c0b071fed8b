/*
 * Holds the reference's keywords with their card numbers, copies them into a table and finds a
 * name there by binary search, whole or by its first bytes. The search works only while the list
 * is in byte order, where a blank, "#", "$" and "(" come before the letters: "DEF USR" stands
 * before "DEFDBL". Card numbers need no order and may repeat, as IF, THEN and ELSE share card 110.
 */
#include "keycards/keywords.h"

namespace keycards {

// As the reference lists them, by initial; the pair after the last entry
// closes the list.
// clang-format off
const KeywordPair kKeywordList[] = {
    // A
    {"ABS()", 50}, {"ASC()", 51}, {"ATN()", 52}, {"AUTO", 53},
    // B
    {"BEEP", 54}, {"BLOAD", 55}, {"BSAVE", 56},
    // C
    {"CALL", 57}, {"CDBL()", 58}, {"CHAIN", 59}, {"CHDIR", 60}, {"CHR$()", 61}, {"CINT()", 62},
    {"CIRCLE", 63}, {"CLEAR", 64}, {"CLOSE#", 65}, {"CLS", 66}, {"COLOR", 67}, {"COM()", 69},
    {"COMMON", 70}, {"CONT", 71}, {"COS()", 72}, {"CSNG()", 73}, {"CSRLIN", 74}, {"CVD()", 75},
    {"CVI()", 76}, {"CVS()", 77},
    // D
    {"DATA", 78}, {"DATE$", 79}, {"DEF FN", 81}, {"DEF SEG", 82}, {"DEF USR", 83}, {"DEFDBL", 80},
    {"DEFINT", 80}, {"DEFSNG", 80}, {"DEFSTR", 80}, {"DELETE", 84}, {"DIM", 85}, {"DRAW", 86},
    // E
    {"EDIT", 87}, {"ELSE", 110}, {"END", 89}, {"ENVIRON", 90}, {"ENVIRON$", 91}, {"EOF()", 92},
    {"ERASE", 93}, {"ERDEV$", 94}, {"ERL", 95}, {"ERR", 96}, {"ERROR", 97}, {"EXP()", 98},
    // F
    {"FIELD#", 99}, {"FILES", 100}, {"FIX()", 101}, {"FOR", 102}, {"FRE()", 103}, {"FRE(0)", 103},
    // G
    {"GET", 105}, {"GET#", 106}, {"GOSUB", 107}, {"GOTO", 108},
    // H
    {"HEX$()", 109},
    // I
    {"IF", 110}, {"INKEY$", 111}, {"INP()", 112}, {"INPUT", 113}, {"INPUT#", 114},
    {"INPUT$()", 115}, {"INSTR()", 116}, {"INT()", 117}, {"IOCTL#", 118}, {"IOCTL$()", 119},
    // K
    {"KEY", 120}, {"KEY LIST", 121}, {"KEY OFF", 121}, {"KEY ON", 121}, {"KEY STOP", 122},
    {"KEY()", 122}, {"KILL", 123},
    // L
    {"LCOPY", 124}, {"LEFT$()", 125}, {"LEN()", 126}, {"LET", 127}, {"LINE", 128},
    {"LINE INPUT", 129}, {"LINE INPUT#", 130}, {"LIST", 131}, {"LLIST", 132}, {"LOAD", 133},
    {"LOC()", 134}, {"LOCATE", 135}, {"LOCK#", 136}, {"LOF", 137}, {"LOG()", 138},
    {"LPOS()", 139}, {"LPRINT", 140}, {"LPRINT USING", 141}, {"LSET", 142},
    // M
    {"MERGE", 143}, {"MID$", 145}, {"MID$()", 144}, {"MKD$()", 147}, {"MKDIR", 146},
    {"MKI$()", 148}, {"MKS$()", 149},
    // N
    {"NAME", 150}, {"NEW", 152}, {"NEXT", 102},
    // O
    {"OCT$()", 153}, {"ON COM() GOSUB", 154}, {"ON ERROR GOTO", 155}, {"ON GOSUB", 156},
    {"ON GOTO", 157}, {"ON KEY() GOSUB", 158}, {"ON PLAY() GOSUB", 159},
    {"ON TIMER() GOSUB", 160}, {"OPEN", 161}, {"OPEN COM", 163}, {"OPTION BASE", 164},
    {"OUT", 165},
    // P
    {"PAINT", 166}, {"PEEK()", 168}, {"PLAY", 169}, {"PLAY OFF", 171}, {"PLAY ON", 171},
    {"PLAY STOP", 171}, {"PLAY()", 170}, {"PMAP()", 172}, {"POINT()", 173}, {"POKE", 175},
    {"POS()", 176}, {"PRESET", 177}, {"PRINT", 178}, {"PRINT USING", 179}, {"PRINT#", 180},
    {"PSET", 181}, {"PUT", 182}, {"PUT#", 183},
    // R
    {"RANDOMIZE", 184}, {"READ", 185}, {"REM", 186}, {"RENUM", 187}, {"RESET", 188},
    {"RESTORE", 189}, {"RESUME", 190}, {"RETURN", 191}, {"RIGHT$()", 192}, {"RMDIR", 193},
    {"RND()", 194}, {"RSET", 195}, {"RUN", 196},
    // S
    {"SAVE", 198}, {"SCREEN", 200}, {"SCREEN()", 199}, {"SGN()", 201}, {"SHELL", 202},
    {"SIN()", 203}, {"SOUND", 204}, {"SPACE$()", 205}, {"SPC()", 206}, {"SQR()", 207},
    {"STOP", 208}, {"STR$()", 209}, {"STRING$()", 210}, {"SWAP", 211}, {"SYSTEM", 212},
    // T
    {"TAB()", 213}, {"TAN()", 214}, {"THEN", 110}, {"TIME$", 216}, {"TIMER", 217},
    {"TIMER OFF", 218}, {"TIMER ON", 218}, {"TIMER STOP", 218}, {"TO", 102}, {"TROFF", 219},
    {"TRON", 220},
    // U
    {"UNLOCK#", 222}, {"USR()", 223},
    // V
    {"VAL()", 224}, {"VARPTR", 226}, {"VARPTR$", 227}, {"VIEW", 228}, {"VIEW PRINT", 229},
    {"VIEW SCREEN", 228},
    // W
    {"WAIT", 230}, {"WEND", 232}, {"WHILE", 232}, {"WIDTH", 234}, {"WIDTH LPRINT", 233},
    {"WIDTH#", 235}, {"WINDOW", 236}, {"WINDOW SCREEN", 236}, {"WRITE", 237}, {"WRITE#", 238},
    {"", 0},
};
// clang-format on

void loadKeywords(KeywordTable& table) {
  // Starting from empty lets a second load give the same table instead of a doubled one.
  table.count = 0;
  table.names.clear();
  table.cards.clear();
  // Card 0 ends the list, so a real entry must not carry it: the names after it would be lost.
  for (const KeywordPair* p = kKeywordList; p->card != 0; ++p) {
    ++table.count;
    // Names and cards are added in step, so an entry has the same index in both vectors.
    table.names.emplace_back(p->name);
    table.cards.push_back(static_cast<int16_t>(p->card));
  }
}

namespace {

// Byte order: the first differing byte decides, a beginning is smaller.
int compareBytes(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Plain char may be signed, which would sort bytes from 128 up before the letters; the
    // unsigned values keep the order the list is in.
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Returns a position from 1 to count, or 0 for no match. With n of 0 the whole name must match;
// otherwise only its first n bytes count. The key itself is not cut, so the caller must pass no
// more than n bytes or a longer key will miss. In the present list of 195 names, "GOTO" is
// compared with LSET (98), ERR (49) and KEY (73), then found at 61.
int findKeyword(const KeywordTable& table, std::string_view key, int n) {
  int low = 1, high = table.count;
  while (high >= low) {
    int middle = (low + high) / 2;
    std::string_view candidate = table.name(middle);
    // Cutting the names keeps them in order but makes neighbours equal, so the result is some
    // match, not necessarily the first: "P" with n of 1 gives 122, PEEK(), though PAINT stands at
    // 121.
    if (n > 0 && candidate.size() > static_cast<size_t>(n))
      candidate = candidate.substr(0, static_cast<size_t>(n));
    int order = compareBytes(key, candidate);
    // Moving past middle on either side shrinks the range every round, so the loop ends even when
    // nothing matches.
    if (order > 0)
      low = middle + 1;
    else if (order < 0)
      high = middle - 1;
    else
      return middle;
  }
  // Reached at once for an empty table, where high starts at 0, and also for an empty key, which
  // sorts before every name in the list.
  return 0;
}

}  // namespace keycards
