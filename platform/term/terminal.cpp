#include "platform/term/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/messages.h"
#include "platform/term/tty.h"

namespace pc {
namespace {

// PC colour number -> ANSI colour number (the PC counts blue first, ANSI red).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// PC colour number -> the nearest of the 256-colour forms that every
// terminal gives the same value (16-255: the 6 x 6 x 6 cube and the grey
// ramp), each channel within 12 of the PC's 0x00, 0x55, 0xAA, 0xFF.
constexpr int kPc256[16] = {
    16,   // black          #000000
    19,   // blue           #0000AF
    34,   // green          #00AF00
    37,   // cyan           #00AFAF
    124,  // red            #AF0000
    127,  // magenta        #AF00AF
    130,  // brown          #AF5F00
    248,  // light grey     #A8A8A8
    240,  // dark grey      #585858
    63,   // light blue     #5F5FFF
    83,   // light green    #5FFF5F
    87,   // light cyan     #5FFFFF
    203,  // light red      #FF5F5F
    207,  // light magenta  #FF5FFF
    227,  // yellow         #FFFF5F
    231,  // white          #FFFFFF
};

bool isLinuxConsole(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;  // only a virtual console has a keyboard type
}

void appendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += buf[--len];
}

// The column's parameter is left out for column 1, its default.
void appendMove(std::string& out, int row, int col) {
  out += "\x1b[";
  appendNumber(out, row);
  if (col != 1) {
    out += ';';
    appendNumber(out, col);
  }
  out += 'H';
}

struct GlyphTable {
  std::array<std::string, 256> utf8;
  GlyphTable() {
    for (int b = 0; b < 256; ++b) appendUtf8(utf8[b], cp437ToUnicode(static_cast<uint8_t>(b)));
    // An empty cell and the PC's non-breaking blank both show as a blank.
    utf8[0] = " ";
    utf8[255] = " ";
  }
};

}  // namespace

namespace {

// The SGR parameters of a foreground or a background colour, without the
// bold of kTerminal.
void appendColour(std::string& out, int colour, bool background, Colours colours) {
  if (colours == Colours::kPc) {
    out += background ? "48;5;" : "38;5;";
    appendNumber(out, kPc256[colour]);
    return;
  }
  const int base = background ? (colour < 8 ? 40 : 100) : (colour < 8 ? 30 : 90);
  appendNumber(out, base + kAnsi[colour & 7]);
}

}  // namespace

std::string sgrFor(uint8_t attr, Colours colours) {
  return sgrChange(-1, attr, colours);
}

std::string sgrChange(int from, uint8_t attr, Colours colours) {
  const int fg = attr & 15, bg = (attr >> 4) & 15;
  // From a known pair only what differs: a link or a title on the same
  // background costs half the bytes of the whole pair.
  const bool known = from >= 0 && from <= 0xFF;
  const bool sendFg = !known || (from & 15) != fg;
  const bool sendBg = !known || ((from >> 4) & 15) != bg;
  if (!sendFg && !sendBg) return {};
  std::string out = "\x1b[";
  if (sendFg) {
    // Bold sets the bright colours apart where the palette hardly does.
    if (colours == Colours::kTerminal && (!known || ((from & 15) < 8) != (fg < 8)))
      out += fg < 8 ? "22;" : "1;";
    appendColour(out, fg, false, colours);
  }
  if (sendFg && sendBg) out += ';';
  if (sendBg) appendColour(out, bg, true, colours);
  out += 'm';
  return out;
}

const std::string& glyphUtf8(uint8_t b) {
  static const GlyphTable table;
  return table.utf8[b];
}

// Button presses and releases reported (1000), in the SGR form (1006),
// which has no limit on the column and no byte that is not ASCII.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

std::string TerminalDevice::enterBytes(bool alternateScreen, bool mouse) {
  std::string s;
  if (alternateScreen) s += "\x1b[?1049h";
  if (mouse) s += kMouseOn;
  // metaSendsEscape: Alt-letter as ESC + letter; autowrap off, so that the
  // last column never scrolls the screen; the cursor hidden until asked for.
  s += "\x1b[?1036h\x1b[?7l\x1b[?25l\x1b[0m";
  if (alternateScreen) s += "\x1b[H\x1b[2J";
  return s;
}

std::string TerminalDevice::leaveBytes(bool alternateScreen, bool mouse) {
  // The page drawn on is cleared in the terminal's own colours before the
  // switch back: where the terminal has no alternate screen (GNU screen as
  // Debian sets it up, xterm with titeInhibit, the Linux console) that page
  // is the shell's, and the prompt comes back on it at column 1.
  std::string s = mouse ? kMouseOff : "";
  s += "\x1b[0m\x1b[H\x1b[2J\x1b(B\x1b[?1036l\x1b[?7h\x1b[?25h";
  if (alternateScreen) s += "\x1b[?1049l";
  s += '\r';
  return s;
}

TerminalDevice::TerminalDevice(const TerminalSetup& setup)
    : setup_(setup), codeset_(setup.codeset) {
  decoder_.setTypedTable(codeset_.typedTable());
  // A click acts on the frame the terminal shows, never on the notice.
  if (setup_.mouse)
    decoder_.setClickKeys([this](int row, int column) {
      return haveModel_ && !tooSmall() ? clickedKey(model_, clickAreas_, row, column) : Key{};
    });
  querySize();
  std::string enter = enterBytes(setup_.alternateScreen, setup_.mouse);
  std::string leave = leaveBytes(setup_.alternateScreen, setup_.mouse);
  tty::Setup s;
  s.termFd = setup_.inFd;
  s.outFd = setup_.outFd;
  s.enter = enter;
  s.leave = leave;
  s.handleSignals = setup_.handleSignals;
  tty::begin(s);
}

TerminalDevice::~TerminalDevice() {
  restore();
  if (setup_.closeFds) {
    if (setup_.inFd >= 0) ::close(setup_.inFd);
    if (setup_.outFd >= 0 && setup_.outFd != setup_.inFd) ::close(setup_.outFd);
  }
}

void TerminalDevice::restore() {
  if (restored_) return;
  restored_ = true;
  tty::end();
}

void TerminalDevice::querySize() {
  if (setup_.rows > 0 && setup_.columns > 0) {
    rows_ = setup_.rows;
    columns_ = setup_.columns;
    return;
  }
  winsize ws{};
  if (ioctl(setup_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    columns_ = ws.ws_col;
  } else {
    rows_ = TextScreen::kRows;  // size unknown: take the PC's
    columns_ = TextScreen::kMaxColumns;
  }
}

void TerminalDevice::resize(int rows, int columns) {
  setup_.rows = rows;
  setup_.columns = columns;
  querySize();
  draw(true);
}

void TerminalDevice::present(const TextScreen& screen) {
  model_ = screen;
  haveModel_ = true;
  draw(false);
}

void TerminalDevice::writeOut(const std::string& bytes) {
  if (!bytes.empty() && !restored_) tty::writeAll(setup_.outFd, bytes);
}

void TerminalDevice::draw(bool full) {
  std::string out;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    shownValid_ = false;
    noticeShown_ = false;
    cursorRow_ = cursorCol_ = 0;
    attr_ = 0x100;        // the terminal's default colours, not a PC pair
    cursorVisible_ = -1;  // after SIGCONT the terminal was set up afresh
  }
  if (tooSmall()) {
    if (!noticeShown_) {
      out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      out += std::string_view(tr(kTooSmall)).substr(0, static_cast<size_t>(std::max(columns_, 0)));
      noticeShown_ = true;
      shownValid_ = false;
      cursorRow_ = cursorCol_ = 0;
      attr_ = 0x100;
      cursorVisible_ = 0;
    }
    writeOut(out);
    return;
  }
  if (noticeShown_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    noticeShown_ = false;
    cursorRow_ = cursorCol_ = 0;
    attr_ = 0x100;
  }
  if (!haveModel_) {
    writeOut(out);
    return;
  }
  const int shownRows = std::min(rows_, TextScreen::kRows);
  const Cell blank{' ', attr::kNormal};
  for (int r = 1; r <= shownRows; ++r) {
    for (int c = 1; c <= TextScreen::kMaxColumns; ++c) {
      Cell cell = c <= model_.columns() ? model_.at(r, c) : blank;
      Cell& seen = shown_[r - 1][c - 1];
      if (shownValid_ && seen == cell) continue;
      moveTo(out, r, c);
      if (attr_ != cell.attr) {
        out += sgrChange(attr_, cell.attr, setup_.colours);
        attr_ = cell.attr;
      }
      codeset_.appendGlyph(out, cell.ch);
      seen = cell;
      cursorRow_ = r;
      cursorCol_ = c + 1;
      if (c >= columns_) cursorRow_ = cursorCol_ = 0;  // stuck in the last column
    }
  }
  shownValid_ = true;

  bool visible = model_.cursorVisible() && model_.cursorRow() <= shownRows;
  if (visible) {
    int r = model_.cursorRow();
    int c = std::min(model_.cursorColumn(), TextScreen::kMaxColumns);
    moveTo(out, r, c);
    cursorRow_ = r;
    cursorCol_ = c;
    if (cursorVisible_ != 1) out += "\x1b[?25h";
  } else if (cursorVisible_ != 0) {
    out += "\x1b[?25l";
  }
  cursorVisible_ = visible ? 1 : 0;
  writeOut(out);
}

// The cheaper of the absolute move and, on the same row, a forward one from
// the cursor: the unchanged cells between are written again when their
// glyphs cost no more than the forward move and stand in the colours in
// force, else the cursor moves forward over them. No control byte is sent:
// the terminal is sent nothing but sequences and glyphs.
void TerminalDevice::moveTo(std::string& out, int r, int c) {
  if (cursorRow_ == r && cursorCol_ == c) return;
  std::string& absolute = move_;
  absolute.clear();
  appendMove(absolute, r, c);
  if (cursorRow_ != r || cursorCol_ <= 0 || cursorCol_ > c) {
    out += absolute;
    return;
  }
  const int gap = c - cursorCol_;
  const size_t forward = gap == 1 ? 3 : gap < 10 ? 4 : 5;  // ESC [ n C
  size_t cells = 0;
  bool rewrite = shownValid_;
  for (int k = cursorCol_; k < c && rewrite; ++k) {
    const Cell& g = shown_[r - 1][k - 1];
    cells += codeset_.glyph(g.ch).size();
    rewrite = g.attr == attr_ && cells <= forward;
  }
  if (std::min(forward, rewrite ? cells : forward) >= absolute.size()) {
    out += absolute;
  } else if (rewrite) {
    for (int k = cursorCol_; k < c; ++k) codeset_.appendGlyph(out, shown_[r - 1][k - 1].ch);
  } else {
    out += "\x1b[";
    if (gap > 1) appendNumber(out, gap);
    out += 'C';
  }
}

void TerminalDevice::beep() {
  writeOut("\a");
}

uint64_t TerminalDevice::nowMs() {
  return tty::monotonicMs();
}

void TerminalDevice::handleEvents() {
  tty::Events e = tty::takeEvents();
  if (e.resized || e.resumed) {
    querySize();
    draw(true);
  }
}

bool TerminalDevice::waitInput(int timeout_ms) {
  const uint64_t deadline = tty::deadlineIn(timeout_ms);
  for (;;) {
    if (inputGone_) {
      // The terminal hung up: nothing more will come, so the program ends
      // rather than wait for ever.
      endProgram(1);
    }
    int wait = -1;
    if (timeout_ms >= 0) wait = tty::msUntil(deadline);
    // While the notice hides the screen, keys stay in the terminal; only a
    // hang-up is looked for.
    const bool holding = tooSmall();
    pollfd fds[2] = {{setup_.inFd, static_cast<short>(holding ? 0 : POLLIN), 0},
                     {tty::wakeFd(), POLLIN, 0}};
    int n = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, wait);
    if (n < 0) {
      if (errno != EINTR) return false;
      handleEvents();
      if (holding && !tooSmall()) return true;
      continue;
    }
    if (n == 0) return false;
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) handleEvents();
    if (holding) {
      if (fds[0].revents & (POLLHUP | POLLERR)) inputGone_ = true;
      if (!tooSmall()) return true;  // the held keys may be taken now
      continue;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const FdInput::Read r = bytes_.readFrom(setup_.inFd);
      if (r == FdInput::Read::kGot) return true;
      if (r == FdInput::Read::kEnded) inputGone_ = true;
    }
  }
}

Key TerminalDevice::nextKey(int timeout_ms) {
  const uint64_t deadline = tty::deadlineIn(timeout_ms);
  for (;;) {
    int wait = -1;
    if (timeout_ms >= 0) wait = tty::msUntil(deadline);
    if (tooSmall()) {
      // A key typed on the notice would act on a screen no one sees: it
      // waits until the terminal is large enough again.
      if (!waitInput(wait)) return Key{};
      continue;
    }
    Key k = decoder_.next(wait);
    if (!k.none()) return k;
    // Bytes that made no key (an unknown sequence) do not end the wait, and
    // the rest of their burst is already waiting: decode it now.
    if (!bytes_.empty() || !decoder_.idle()) continue;
    if (wait == 0 || (timeout_ms >= 0 && tty::msUntil(deadline) == 0)) return Key{};
  }
}

int TerminalDevice::waitFds(int (&fds)[2]) {
  if (tooSmall() && tty::wakeFd() >= 0) {
    fds[0] = tty::wakeFd();  // keys are held: only an enlarging will bring them
    return 1;
  }
  // Bytes read but not yet made into keys: no descriptor will tell of them.
  if (!bytes_.empty() || !decoder_.idle()) return -1;
  if (inputGone_) return -1;  // nextKey ends the program
  int n = 0;
  fds[n++] = setup_.inFd;
  if (tty::wakeFd() >= 0) fds[n++] = tty::wakeFd();  // a resize or resume to redraw
  return n;
}

void TerminalDevice::sleepMs(int ms) {
  const uint64_t deadline = tty::deadlineIn(ms);
  // Keys typed meanwhile are read into the buffer, where they wait.
  for (int left = tty::msUntil(deadline); left > 0; left = tty::msUntil(deadline)) waitInput(left);
}

std::unique_ptr<Device> openTerminal(std::string* why, Colours colours, bool mouse) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = trFormat("no terminal to draw on (/dev/tty: %s)", errorText(errno));
    return nullptr;
  }
  if (!isatty(fd)) {
    ::close(fd);
    if (why) *why = tr("no terminal to draw on (/dev/tty is not a terminal)");
    return nullptr;
  }
  TerminalSetup s;
  s.inFd = fd;
  s.outFd = fd;
  s.closeFds = true;
  s.colours = colours == Colours::kPc && isLinuxConsole(fd) ? Colours::kConsole : colours;
  s.codeset = Codeset::ofLocale();
  s.mouse = mouse;
  return std::make_unique<TerminalDevice>(s);
}

}  // namespace pc
