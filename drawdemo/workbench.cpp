#include "drawdemo/workbench.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawdemo/drawdemo.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace drawdemo {
namespace {

constexpr int kStatusRow = 24;
constexpr int kInputRow = 25;
constexpr uint8_t kCtrlL = 12;
constexpr std::string_view kPrompt = "DRAW \"";
const std::string kHint = "F1 aiuto";
// Between two strings replayed as one: takes any B or N the first left
// waiting and moves nowhere; the ";" keeps a number from running on.
constexpr std::string_view kJoin = ";BM+0,0;";
constexpr int kLastLineNumber = 65529;  // the highest GW-BASIC takes

std::string withSign(int v) {
  return (v < 0 ? "" : "+") + std::to_string(v);
}

// The first coordinate across (or down) that reads -1: the screen's size.
int measure(pc::Machine& m, bool across) {
  int lo = 1, hi = 4096;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if ((across ? m.pixel(mid, 0) : m.pixel(0, mid)) >= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// "0,73", "1": the aspect factor as an Italian reader writes it.
std::string decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// DRAW commands that put the pen where `st` has it: the point by an
// absolute M where one takes it (0 to 9999), else from 0,0 by a move at
// angle 0 and scale 4, which counts pixels.
std::string penCommands(const pc::DrawState& st) {
  std::string at;
  if (st.x >= 0 && st.y >= 0 && st.x <= 9999 && st.y <= 9999)
    at = "BM" + std::to_string(st.x) + "," + std::to_string(st.y);
  else
    at = "TA0 S4 BM0,0 BM" + withSign(st.x) + "," + withSign(st.y);
  return at + " TA" + std::to_string(st.angle) + " S" + std::to_string(st.scale) + " C" +
         std::to_string(st.color);
}

class Workbench {
 public:
  Workbench(pc::Machine& m, const pc::ModeInfo& mode, const pc::DrawState& pen)
      : m_(m), mode_(mode), columns_(mode.textColumns), shown_(pen) {}

  [[noreturn]] void run() {
    for (;;) {
      showRows();
      const pc::Key k = m_.getKey();
      if (k == pc::keys::kEsc) endDemo(m_);
      if (k == pc::keys::kReturn)
        drawLine();
      else if (k == pc::keys::f(1))
        help();
      else if (k == pc::keys::f(2))
        save();
      else if (k == pc::keys::f(3))
        reset();
      else if (k == pc::Key::character(kCtrlL))
        clear();
      else if (!edit(k))
        m_.beep();
    }
  }

 private:
  // What the session did, in order: enough to draw it again and to write
  // it as a program.
  struct Step {
    enum class Kind { kDraw, kClear, kReset } kind;
    std::string commands;  // kDraw: the part of the string that ran
    pc::DrawState pen;     // kClear, kReset: the pen the picture goes on with
  };

  // --- The keys.

  void drawLine() {
    if (line_.find_first_not_of(' ') == std::string::npos) return;
    const std::string typed = line_;
    if (history_.empty() || history_.back() != typed) history_.push_back(typed);
    recall_ = history_.size();
    const bool ok = m_.draw(typed);
    m_.readDrawState(shown_);
    // What ran before the failing command has the whole effect of the string.
    std::string ran = typed.substr(0, ok ? typed.size() : shown_.failedAt);
    ran.erase(ran.find_last_not_of(' ') + 1);
    if (!ran.empty()) steps_.push_back({Step::Kind::kDraw, ran, {}});
    if (ok) {
      line_.clear();
      cursor_ = 0;
      message_.clear();
      return;
    }
    message_ = "Illegal function call al carattere " + std::to_string(shown_.failedAt + 1);
    messageIsError_ = true;
    cursor_ = shown_.failedAt;
    m_.beep();
  }

  bool edit(pc::Key k) {
    if (k == pc::keys::kLeft) {
      if (cursor_ > 0) --cursor_;
    } else if (k == pc::keys::kRight) {
      if (cursor_ < line_.size()) ++cursor_;
    } else if (k == pc::keys::kHome) {
      cursor_ = 0;
    } else if (k == pc::Key::extended(pc::scan::kEnd)) {
      cursor_ = line_.size();
    } else if (k == pc::keys::kBackspace) {
      if (cursor_ == 0) return false;
      line_.erase(--cursor_, 1);
    } else if (k == pc::Key::extended(pc::scan::kDelete)) {
      if (cursor_ == line_.size()) return false;
      line_.erase(cursor_, 1);
    } else if (k == pc::keys::kUp) {
      if (recall_ == 0) return false;
      if (recall_ == history_.size()) draft_ = line_;
      recallLine(--recall_);
    } else if (k == pc::keys::kDown) {
      if (recall_ == history_.size()) return false;
      recallLine(++recall_);
    } else if (!k.isExtended() && k.ch >= ' ' && k.ch != 127) {
      if (line_.size() >= kMaxDrawString) return false;
      line_.insert(cursor_++, 1, static_cast<char>(k.ch));
    } else {
      return false;
    }
    return true;
  }

  void recallLine(size_t i) {
    line_ = i < history_.size() ? history_[i] : draft_;
    cursor_ = line_.size();
  }

  // Ctrl-L: a blank picture, the pen where it was.
  void clear() {
    m_.cls();
    shown_.blank = shown_.comeBack = false;
    steps_.push_back({Step::Kind::kClear, {}, shown_});
    message_.clear();
  }

  // F3: blank, the point in the centre, the highest colour, angle 0 and
  // scale 4, as right after the mode was selected.
  void reset() {
    m_.cls();
    m_.draw(resetCommands());
    m_.readDrawState(shown_);
    steps_.push_back({Step::Kind::kReset, {}, shown_});
    replayFrom_ = steps_.size() - 1;
    message_.clear();
  }

  std::string resetCommands() const {
    pc::DrawState start;
    start.x = mode_.width / 2;
    start.y = mode_.height / 2;
    start.color = mode_.colors - 1;
    return penCommands(start);
  }

  // Draws the picture again from the last reset on: the help screen wrote
  // over it, and the machine keeps no copy.
  void redraw() {
    m_.cls();
    m_.draw(resetCommands());
    std::string joined;
    auto flush = [&] {
      if (!joined.empty()) m_.draw(joined);
      joined.clear();
    };
    for (size_t i = replayFrom_; i < steps_.size(); ++i) {
      const Step& s = steps_[i];
      if (s.kind == Step::Kind::kDraw) {
        if (!joined.empty()) joined += kJoin;
        joined += s.commands;
      } else if (s.kind == Step::Kind::kClear) {
        flush();
        m_.cls();
      }
    }
    flush();
  }

  // F1: the commands, their ranges and the aspect rule, until a key.
  void help() {
    const std::string top = std::to_string(mode_.colors - 1);
    const std::string lines[] = {
        "          I comandi di DRAW",
        "",
        "U su   D gi\x97   L sinistra   R destra",
        "E su-destra      F gi\x97-destra",
        "G gi\x97-sinistra   H su-sinistra",
        "  di n unit\x85, -32768..32767 (senza: 1)",
        "M x,y    va al punto x,y",
        "M +x,y   si sposta di x,y (o M -x,y)",
        "B...     si muove senza disegnare",
        "N...     disegna e torna dov'era",
        "TA n     angolo di n gradi, -360..360",
        "A n      angolo di n*90 gradi, 0..3",
        "S n      unit\x85 di n/4 punti, 1..255",
        "C n      colore, 0.." + top,
        "P c,b    colora con c fino al bordo b",
        "         (c e b 0..9999; oltre " + top + ": " + top + ")",
        "X, =var; qui non ci sono variabili",
        "Spazi , e ; fra i comandi: ignorati",
        "",
        "Angolo e scala valgono per le mosse",
        "relative, non per M x,y assoluto.",
        "Con un angolo a: dx*cos a+dy*sin a/r",
        "in orizzontale, dy*cos a-dx*sin a*r",
        "in verticale; qui r = " + decimal(mode_.aspect) + ".",
        "Un tasto torna al disegno",
    };
    m_.cls();
    const int left = columns_ > 40 ? (columns_ - 39) / 2 + 1 : 1;
    int row = 1;
    for (const std::string& line : lines) m_.printAt(row++, left, line);
    m_.getKey();
    redraw();
  }

  // F2: the session as a GW-BASIC program, written aside and then put in
  // the place of the old one, so a failed write leaves that one whole.
  void save() {
    const std::string text = program();
    const std::string name(kProgramFile);
    const std::string temporary = name + ".tmp";
    pc::Files& files = m_.files();
    bool written = false;
    if (!text.empty()) {
      if (std::unique_ptr<pc::File> out = files.open(temporary, pc::OpenMode::kCreate)) {
        written = out->write(text.data(), text.size());
        written = out->close() && written;
        out.reset();
        written = written && files.rename(temporary, name);
        if (!written) files.remove(temporary);
      }
    }
    messageIsError_ = !written;
    message_ = written ? "Salvato in " + name : "Non riesco a scrivere " + name;
    if (!written) m_.beep();
  }

  // SCREEN, then a line for each step: the part of each string that ran,
  // and for a clear or a reset a CLS with the pen put back (GW-BASIC's CLS
  // moves it). Empty when the steps do not fit GW-BASIC's line numbers.
  std::string program() const {
    std::vector<std::string> lines{"SCREEN " + std::to_string(mode_.mode)};
    for (const Step& s : steps_) {
      if (s.kind == Step::Kind::kDraw)
        lines.push_back("DRAW \"" + s.commands + "\"");
      else
        lines.push_back("CLS: DRAW \"" + penCommands(s.pen) + "\"");
    }
    const size_t n = lines.size();
    const size_t step = n * 10 <= kLastLineNumber ? 10 : 1;
    if (n * step > kLastLineNumber) return {};
    std::string text;
    for (size_t i = 0; i < n; ++i) text += std::to_string((i + 1) * step) + " " + lines[i] + "\r\n";
    return text;
  }

  // --- The two rows.

  void showRows() {
    m_.setColor(pc::attr::kNormal);
    m_.locate(kStatusRow, 1);
    std::string pen = penText();
    const bool both = !message_.empty() && int(pen.size() + 3 + message_.size()) <= columns_;
    if (!message_.empty() && !both) pen.clear();
    m_.print(pen);
    if (!message_.empty()) {
      if (both) m_.print("   ");
      if (messageIsError_) m_.setColor(pc::attr::kInverse);
      m_.print(message_);
      m_.setColor(pc::attr::kNormal);
    }
    const int used = m_.cursorColumn() - 1;
    const int hintAt = columns_ - int(kHint.size());
    if (used + 2 <= hintAt) {
      m_.print(blanks(hintAt - used - 1));
      m_.print(kHint);
    }
    m_.print(blanks(columns_ + 1 - m_.cursorColumn()));

    // The string, scrolled to keep the cursor in view.
    const size_t width = static_cast<size_t>(columns_) - kPrompt.size();
    if (cursor_ < scroll_) scroll_ = cursor_;
    if (cursor_ >= scroll_ + width) scroll_ = cursor_ - width + 1;
    m_.locate(kInputRow, 1);
    m_.print(kPrompt);
    m_.print(std::string_view(line_).substr(std::min(scroll_, line_.size()), width));
    m_.print(blanks(columns_ + 1 - m_.cursorColumn()));
    m_.locate(kInputRow, static_cast<int>(kPrompt.size() + cursor_ - scroll_) + 1);
    m_.setColor(pc::attr::kInverse);
    m_.print(cursor_ < line_.size() ? line_.substr(cursor_, 1) : " ");
    m_.setColor(pc::attr::kNormal);
  }

  std::string penText() const {
    std::string t = "Punto " + std::to_string(shown_.x) + "," + std::to_string(shown_.y) + " TA" +
                    std::to_string(shown_.angle) + " S" + std::to_string(shown_.scale) + " C" +
                    std::to_string(shown_.color);
    if (shown_.blank) t += " B";
    if (shown_.comeBack) t += " N";
    return t;
  }

  pc::Machine& m_;
  const pc::ModeInfo mode_;
  const int columns_;
  pc::DrawState shown_;  // the pen as the last key left it
  std::vector<Step> steps_;
  size_t replayFrom_ = 0;  // the last reset: nothing before it shows
  std::vector<std::string> history_;
  size_t recall_ = 0;  // history_.size(): the line being edited
  std::string draft_;  // that line, while Up shows older ones
  std::string line_;
  size_t cursor_ = 0, scroll_ = 0;
  std::string message_;
  bool messageIsError_ = false;
};

}  // namespace

int runWorkbench(pc::Machine& m, int mode) {
  const int chosen = mode < 0 ? 0 : mode == 0 ? bestGraphicsMode(m) : bestGraphicsMode(m, {mode});
  std::optional<pc::ModeInfo> info;
  if (chosen) info = pc::modeOfSize(chosen, measure(m, true), measure(m, false));
  // A machine that cannot tell the pen (a module's) has nothing to show here.
  pc::DrawState pen;
  if (!info || !m.readDrawState(pen)) {
    noGraphicsNotice(m);
    return 0;
  }
  Workbench(m, *info, pen).run();
}

}  // namespace drawdemo
