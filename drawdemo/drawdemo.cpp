/*
 * Teaches the DRAW commands in a fixed series of steps, or hands over to the workbench when the
 * command tail asks for it. runDrawdemo finds a graphics mode, draws the two rules and runs the
 * Lesson. A typical step shows a caption, shows a statement and waits for Return, then draws.
 * Position, colour and scale carry over from one draw to the next, so the steps depend on their
 * order. Esc at any statement leaves through endDemo.
 */
#include "drawdemo/drawdemo.h"

#include <string>

#include "drawdemo/workbench.h"

namespace drawdemo {
namespace {

constexpr int kCaptionRow = 22;
constexpr int kStatementRow = 24;
constexpr int kRuleRow = 25;
constexpr int kLastDrawingRow = 21;
constexpr int kLastColumn = 79;      // column 80 is never written
constexpr int kLastTextColumn = 78;  // captions and statements end here
constexpr double kSettle_s = 0.2;    // lets the eye see the old text go

const std::string kQuote = "\"";
const std::string kDrawPrefix = "DRAW " + kQuote;

// "--mode=N": a graphics mode number, -1 for anything else.
int graphicsModeNumber(std::string_view digits) {
  // Two digits at most, so n stays below 100; "07" gives 7, while "0" gives -1.
  if (digits.empty() || digits.size() > 2) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n > 0 ? n : -1;
}

// The count may come out negative when a text runs past its last column; passed on as a size it
// would turn into a huge length.
std::string dashes(int n) {
  return std::string(n > 0 ? n : 0, '-');
}

// Each step: its caption (none: the previous one stays), its statement
// (none: no wait), then the action.
class Lesson {
 public:
  explicit Lesson(pc::Machine& m) : m_(m) {}

  void caption(std::string_view text) { showCaption(m_, text); }
  void statement(std::string_view text) { showStatement(m_, text); }
  void draw(std::string_view commands) { m_.draw(commands); }  // a failure is ignored

  void run() {
    const std::string& q = kQuote;
    const std::string& dp = kDrawPrefix;
    const std::string tri(kTriangle);

    caption("Muove di 150 pixel verso destra:");
    statement(dp + "R150" + q);
    draw("R150");

    caption("Muove di 70 pixel verso l'alto a sinistra:");
    statement(dp + "H70" + q);
    draw("h70");

    caption("Disegna un quadrato (in termini di numero di pixel):");
    statement(dp + "D100 L100 U100 R100" + q);
    draw("d100 l100 u100 r100");

    caption("Si sposta nell'angolo superiore sinistro:");
    statement(dp + "M0,0" + q);
    draw("M0,0");

    caption("Si sposta in basso di 120 pixel, e a destra di 50:");
    statement(dp + "M+50,120" + q);
    draw("M+50,120");

    caption("Cancella lo schermo:");
    // CLS is only shown, not run: clearing the whole screen would take the caption and the rules
    // with it.
    statement("CLS");
    // Blanks over the drawing area repaint its cells; the DRAW state stays.
    for (int row = 1; row <= kLastDrawingRow; ++row) m_.printAt(row, 1, blanks(kLastColumn));

    caption("Si sposta nell'angolo superiore sinistro, senza disegnare:");
    statement(dp + "BM0,0" + q);
    draw("BM0,0");

    caption("Si sposta a destra di 150 pixel, poi torna dov'era:");
    statement(dp + "NR150" + q);
    draw("NR150");

    caption("Si sposta in basso di 50 pixel, poi torna dov'era:");
    statement(dp + "ND50" + q);
    draw("ND50");

    caption("Disegna una linea di 150 pixel, inclinata in basso di 45 gradi:");
    statement(dp + "TA-45 R150" + q);
    draw("TA-45 R150");

    caption("(la dimensione effettiva in numero di pixel e' stata corretta)");
    // An empty statement still waits for Return, which gives time to read the note.
    statement("");

    // 70 per cent of the height: row 201 exists only on the taller screens.
    const std::string y = m_.pixel(0, 201) == -1 ? "140" : "245";
    // 140 is 70 per cent of 200 rows, 245 of 350.
    caption("Va al punto 300," + y + ", senza disegnare:");
    statement(dp + "BM300," + y + q);
    draw("bm300," + y);

    caption("Prepara una stringa che descrive un triangolo:");
    statement("TRI$ = " + q + tri + q);

    caption("Disegna un triangolo usando la stringa che lo descrive:");
    statement("DRAW TRI$");
    draw(tri);

    caption("Lo disegna ingrandito in scala 1.5 a 1:");
    statement(dp + "S6" + q + "+TRI$");
    // S counts in quarters: S4 is 1 to 1, S6 is 1.5 and S24 is 6. The scale stays in force until
    // the S4 further down.
    draw("s6" + tri);

    caption("E poi in scala 2 a 1, 3 a 1, 4 a 1, 5 a 1 e 6 a 1:");
    // Closes the quoted text, adds TRI$ and opens the next quote, so the statement reads
    // S8"+TRI$+"S12 and so on.
    const std::string joiner = q + "+TRI$+" + q;
    statement(dp + "S8" + joiner + "S12" + joiner + "S16" + joiner + "S20" + joiner + "S24" + q +
              "+TRI$");
    draw("s8" + tri + "s12" + tri + "s16" + tri + "s20" + tri + "S24" + tri);

    caption("Va al punto 200,50, torna in scala 1 a 1:");
    statement(dp + "BM200,50 S4" + q);
    draw("bm200,50 s4");

    caption("Disegna un triangolo in colore 1:");
    statement(dp + "C1" + q + "+TRI$");
    draw("c1" + tri);

    caption("Lo cancella ridisegnandolo in nero (colore 0):");
    statement(dp + "C0" + q + "+TRI$");
    draw("c0" + tri);

    caption("E lo ridisegna spostato in basso di 5 pixel:");
    statement(dp + "BD5 C1" + q + "+TRI$");
    draw("bd5 c1" + tri);

    caption("Con questa tecnica si puo' fare della semplice animazione:");
    statement("FOR I = 1 to 20: " + dp + "C0" + joiner + "BD5 C1" + q + "+TRI$: NEXT I");

    // Return was already pressed at the FOR statement, so the animation starts right after this
    // caption without another wait.
    caption("(che risulta comunque piuttosto lenta e fastidiosa).");
    // Each pass blacks out the triangle, moves down 5 without drawing and draws it again in colour
    // 1; over 20 passes the BD5 moves add up to 100 pixels.
    const std::string pass = "c0" + tri + "bd5 c1" + tri;
    for (int i = 1; i <= 20; ++i) draw(pass);

    statement("END");
    endDemo(m_);
  }

 private:
  pc::Machine& m_;
};

}  // namespace

std::string blanks(int n) {
  return std::string(n > 0 ? n : 0, ' ');
}

void noGraphicsNotice(pc::Machine& m) {
  m.screenMode(0);
  m.cls();
  m.printAt(6, 10, "Non posso mostrare questa figura perch\x82");
  m.printAt(7, 10, "non trovo una scheda grafica adatta");
  m.beep();
  m.printAt(10, 10, "Premi Return per continuare: ");
  m.showCursor(true);
  // Keys other than Return are swallowed without a beep.
  while (m.getKey() != pc::keys::kReturn) {
  }
  m.showCursor(false);
}

int bestGraphicsMode(pc::Machine& m, std::initializer_list<int> modes) {
  // Drops keys typed ahead; noGraphicsNotice does not flush, so an early Return would dismiss it
  // unread.
  m.flushKeys();
  // The first mode the machine accepts wins, so the caller lists them in order of preference; 0
  // means none was accepted.
  for (int mode : modes) {
    if (m.screenMode(mode)) {
      m.keyLabels(false);
      return mode;
    }
  }
  return 0;
}

// Replaces the caption in two stages: dashes cover the old one in columns 4 to 78 and the
// statement row is blanked, then after a short pause the new text goes on top. The old statement
// goes too, so it never stands under a caption it does not belong to.
void showCaption(pc::Machine& m, std::string_view text) {
  m.printAt(kCaptionRow, 4, dashes(75));
  m.printAt(kStatementRow, 5, blanks(74));
  m.pause(kSettle_s);
  m.locate(kCaptionRow, 4);
  m.print(" ");
  m.print(text);
  m.print(" ");
  // Fills up to column 78 from wherever the text ended: 10 characters leave the cursor at column
  // 16, so 63 dashes follow.
  m.print(dashes(kLastTextColumn + 1 - m.cursorColumn()));
}

void showStatement(pc::Machine& m, std::string_view text) {
  m.printAt(kStatementRow, 5, blanks(74));
  m.pause(kSettle_s);
  m.printAt(kStatementRow, 5, text);
  m.print(blanks(kLastTextColumn + 1 - m.cursorColumn()));
  // 51 dashes and the 28 characters of the prompt make 79, the full width of the rule.
  m.printAt(kRuleRow, 1, dashes(51) + "(Return continua, Esc esce)-");
  // Flushed after the pause and the prompt, so a key pressed during them cannot skip the step.
  m.flushKeys();
  // Only keys can end the wait, so it blocks until one comes: no wake-ups
  // while the user reads.
  for (;;) {
    pc::Key k = m.getKey();
    // There is no break for Esc: the loop counts on endDemo not coming back.
    if (k == pc::keys::kEsc) endDemo(m);
    if (k == pc::keys::kReturn) break;
    m.beep();
  }
  // Takes the prompt away, so it is not on show while the step draws.
  m.printAt(kRuleRow, 1, dashes(kLastColumn));
}

void endDemo(pc::Machine& m) {
  m.screenMode(0);
  m.cls();
  pc::endProgram(0);
}

// Splits the tail at single spaces; a double space gives an empty word, which matches nothing. The
// last --mode= wins, a bad one gives -1 and none at all leaves 0. The number goes to the workbench
// alone, and the lesson picks its own mode.
int runDrawdemo(pc::Machine& m, std::string_view commandTail) {
  bool workbench = false;
  int mode = 0;  // the lesson's choice
  size_t at = 0;
  while (at < commandTail.size()) {
    size_t end = commandTail.find(' ', at);
    if (end == std::string_view::npos) end = commandTail.size();
    const std::string_view word = commandTail.substr(at, end - at);
    at = end + 1;
    if (word == "--try") workbench = true;
    if (word.substr(0, 7) == "--mode=") mode = graphicsModeNumber(word.substr(7));
  }
  if (workbench) return runWorkbench(m, mode);

  if (bestGraphicsMode(m) == 0) {
    noGraphicsNotice(m);
    return 0;
  }
  m.printAt(kCaptionRow, 1, dashes(kLastColumn));
  m.printAt(kRuleRow, 1, dashes(kLastColumn));
  Lesson(m).run();
  return 0;
}

}  // namespace drawdemo
