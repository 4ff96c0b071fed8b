#include "platform/term/stream.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/term/terminal.h"
#include "platform/term/tty.h"
#include "platform/utf8.h"

namespace pc {
namespace {

// For the hold of output, read at every line: a few ms of resolution do,
// at a fraction of the fine clock's cost.
uint64_t coarseMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool isBlank(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

// On a terminal the enter and leave bytes: Alt-letter as ESC + letter while
// the tool runs, and the colours back to the terminal's own at the end.
constexpr const char* kEnter = "\x1b[?1036h";
constexpr const char* kLeave = "\x1b[0m\x1b[?1036l";

// The report into a pipe is a side channel: when its reader has gone
// (`indexer X | head`) the write must fail with EPIPE instead of killing the
// tool halfway through its work. SIGPIPE is held back for the write and, if
// the write raised it, taken off again, so the process's own dispositions
// stay as they are (a module shares them with the launcher). False once the
// reader is gone.
bool writeToReader(int fd, const std::string& bytes) {
  return writeAllHolding(fd, bytes.data(), bytes.size(), SIGPIPE, EPIPE) || errno != EPIPE;
}

}  // namespace

StreamDevice::StreamDevice(const StreamSetup& setup) : setup_(setup) {
  if (setup_.toTerminal) {
    // UTF-8 read by a Latin-1 terminal holds C1 controls: its own glyphs.
    auto codeset =
        std::make_unique<Codeset>(setup_.codeset.empty() ? Codeset::ofLocale() : setup_.codeset);
    if (!codeset->utf8()) codeset_ = std::move(codeset);
  }
  if (setup_.keysFromTerminal || setup_.toTerminal) {
    tty::Setup s;
    s.termFd = setup_.keysFromTerminal ? setup_.inFd : -1;
    s.outFd = setup_.toTerminal ? setup_.outFd : -1;
    if (setup_.toTerminal) {
      s.enter = kEnter;
      s.leave = kLeave;
    }
    s.outputProcessing = true;
    s.handleSignals = setup_.handleSignals;
    session_ = tty::begin(s);
  }
  if (setup_.toTerminal)
    writer_ = std::make_unique<TerminalWriter>(setup_.outFd);
  else
    held_.reserve(kHoldBytes + 1024);  // a block and its last line, never copied to grow
}

StreamDevice::~StreamDevice() {
  restore();
}

void StreamDevice::restore() {
  if (restored_) return;
  if (haveLast_) {
    std::string out;
    sync(last_, out);
    flushAll(last_, out);
    writeOut(out);
  }
  flushHeld();
  restored_ = true;
  if (session_) tty::end();
}

void StreamDevice::writeOut(const std::string& bytes) {
  if (bytes.empty() || restored_ || readerGone_) return;
  const size_t before = held_.size();
  held_ += bytes;
  heldGrew(before);
}

void StreamDevice::heldGrew(size_t before) {
  if (held_.size() == before) return;
  // The lines go in blocks, as stdio would send them: a write per line made
  // a long report cost more than the scan behind it, and a terminal redraw
  // each time. They still leave before any wait or beep, and a slow run
  // shows its progress: a line made kHoldMs after the oldest one held takes
  // them all out.
  const uint64_t now = coarseMs();
  if (before == 0) heldSince_ = now;
  if (writer_) {
    // The terminal draws a block while the tool makes the next.
    if (held_.size() >= kOfferBytes || now - heldSince_ >= kHoldMs) writer_->hand(held_);
    return;
  }
  if (held_.size() >= kHoldBytes || now - heldSince_ >= kHoldMs) flushHeld();
}

void StreamDevice::flushHeld() {
  if (writer_) {
    writer_->hand(held_);
    writer_->wait();
  } else if (!held_.empty() && !readerGone_) {
    readerGone_ = !writeToReader(setup_.outFd, held_);
  }
  held_.clear();
}

void StreamDevice::appendRow(const TextScreen& screen, int row, bool keepToCursor,
                             std::string& text) const {
  const Cell* cells = screen.rowCells(row);
  // On a terminal a blank in a coloured background is still seen.
  auto seen = [&](const Cell& c) {
    return !isBlank(c.ch) || (setup_.toTerminal && (c.attr & 0x70) != 0);
  };
  const int keep = (keepToCursor && screen.cursorRow() == row) ? screen.cursorColumn() - 1 : 0;
  int end = std::max(std::min(screen.columns(), screen.usedColumns(row)), keep);
  while (end > keep && !seen(cells[end - 1])) --end;
  // Most rows are plain text in the normal pair: their bytes as they are,
  // up to the first cell that needs more.
  char plainText[TextScreen::kMaxColumns + 16];  // room for a whole last group
  int col = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time, the last group cut at the row's end: the
  // cells past it are still the row's (the look stays inside the row's
  // kMaxColumns cells), their bytes are not taken.
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0);
  const __m128i low = _mm_set1_epi16(0x00FF);
  while (col < end && col + 16 <= TextScreen::kMaxColumns) {
    const auto* q = reinterpret_cast<const __m128i*>(cells + col);
    const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1);
    const __m128i chars = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    // Signed bytes: 0x80 and above fail the first test.
    __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(chars, _mm_set1_epi8(0x1f)),
                                  _mm_cmplt_epi8(chars, _mm_set1_epi8(0x7f)));
    if (setup_.toTerminal) {
      const __m128i attrs = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
      plain = _mm_and_si128(plain, _mm_cmpeq_epi8(attrs, _mm_set1_epi8(attr::kNormal)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plainText + col), chars);
    const int lanes = std::min(16, end - col);
    const unsigned notPlain =
        ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & ((1u << lanes) - 1);
    const int take = notPlain != 0 ? std::countr_zero(notPlain) : lanes;
    col += take;
    if (take < lanes) break;
  }
#endif
  for (; col < end; ++col) {
    const Cell& c = cells[col];
    if (c.ch < 0x20 || c.ch >= 0x7f || (setup_.toTerminal && c.attr != attr::kNormal)) break;
    plainText[col] = static_cast<char>(c.ch);
  }
  text.append(plainText, static_cast<size_t>(col));
  int attr = attr::kNormal;
  for (; col < end; ++col) {
    const Cell& c = cells[col];
    if (setup_.toTerminal && c.attr != attr) {
      // The normal pair is the terminal's own colours, so the report
      // reads like any command's output.
      text += c.attr == attr::kNormal ? std::string("\x1b[0m") : sgrFor(c.attr, Colours::kConsole);
      attr = c.attr;
    }
    if (c.ch >= 0x20 && c.ch < 0x7f)
      text.push_back(static_cast<char>(c.ch));  // its own glyph
    else if (codeset_)
      codeset_->appendGlyph(text, c.ch);
    else
      text += glyphUtf8(c.ch);
  }
  if (attr != attr::kNormal) text += "\x1b[0m";
}

bool StreamDevice::rowEmpty(const TextScreen& screen, int row) const {
  const int used = std::min(screen.columns(), screen.usedColumns(row));
  const Cell* cells = screen.rowCells(row);
  for (int col = 1; col <= used; ++col) {
    const Cell& c = cells[col - 1];
    if (!isBlank(c.ch) || (setup_.toTerminal && (c.attr & 0x70) != 0)) return false;
  }
  return true;
}

void StreamDevice::showPending(const std::string& text, bool finishing, std::string& out) {
  if (pendingShown_) {
    if (text == pendingText_) return;
    // What is shown is the start of the row: the rest is enough. Only
    // blanks more than the row has, once it is finished, are no change.
    if (text.starts_with(pendingText_)) {
      out.append(text, pendingText_.size());
      return;
    }
    if (finishing && pendingText_.starts_with(text) &&
        pendingText_.find_first_not_of(' ', text.size()) == std::string::npos)
      return;
    out += "\r\x1b[K";
  }
  out += text;
}

void StreamDevice::finishRow(const TextScreen& screen, int row, std::string& out) {
  pageFresh_ = false;
  if (setup_.toTerminal) {
    scratch_.clear();
    appendRow(screen, row, false, scratch_);
    showPending(scratch_, true, out);
    out += "\r\n";
  } else {
    appendRow(screen, row, false, out);
    out += '\n';
  }
  pendingShown_ = false;
  pendingText_.clear();
}

void StreamDevice::sync(const TextScreen& screen, std::string& out) {
  const int r = screen.cursorRow();
  for (; next_ < r; ++next_) finishRow(screen, next_, out);
  if (setup_.toTerminal && r == next_) {
    scratch_.clear();
    appendRow(screen, r, true, scratch_);
    // An empty row is shown by nothing: there is nothing to take back.
    if (pendingShown_ ? scratch_ != pendingText_ : !scratch_.empty()) {
      showPending(scratch_, false, out);
      pendingShown_ = true;
      pendingText_ = scratch_;
      pageFresh_ = false;
    }
  }
}

void StreamDevice::flushAll(const TextScreen& screen, std::string& out) {
  int last = next_ - 1;
  for (int row = next_; row <= screen.rows(); ++row)
    if (!rowEmpty(screen, row)) last = row;
  for (; next_ <= last; ++next_) finishRow(screen, next_, out);
  if (pendingShown_) {
    // The unfinished row was blank after all: take it back.
    out += "\r\x1b[K";
    pendingShown_ = false;
    pendingText_.clear();
  }
}

void StreamDevice::present(const TextScreen& screen) {
  last_ = screen;
  haveLast_ = true;
  std::string out;
  sync(screen, out);
  writeOut(out);
  if (setup_.toTerminal) flushHeld();  // the user sees the screen as it is now
}

void StreamDevice::beforeScroll(const TextScreen& screen) {
  // At every line of a long report: the line is made where it is held.
  if (restored_ || readerGone_) {
    std::string gone;
    sync(screen, gone);  // out already, as far as the program can tell
  } else {
    const size_t before = held_.size();
    sync(screen, held_);
    heldGrew(before);
  }
  // Everything moves up one row; the rows out already stay out. The copy
  // kept is stale from now on: the next present brings a fresh one.
  if (next_ > 1) --next_;
  haveLast_ = false;
}

void StreamDevice::beforeClear(const TextScreen& screen) {
  std::string out;
  sync(screen, out);
  flushAll(screen, out);
  if (setup_.toTerminal && !pageFresh_) {
    out += freshPage();
    pageFresh_ = true;
  }
  writeOut(out);
  next_ = 1;
  haveLast_ = false;
}

std::string StreamDevice::freshPage() const {
  int rows = TextScreen::kRows;  // size unknown: the PC's
  winsize ws{};
  if (ioctl(setup_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) rows = ws.ws_row;
  // From the cursor's row, one line feed fewer than the terminal has rows
  // scrolls every row above it into the scrollback, and no blank one; the
  // cursor's row, where the command was typed and its output begins, comes
  // to the top, and is erased with what stands below.
  std::string out(static_cast<size_t>(rows - 1), '\n');
  out += "\x1b[H\x1b[J";
  return out;
}

bool StreamDevice::fill(int timeout_ms) {
  if (inputEnded_) return false;
  const uint64_t deadline = tty::deadlineIn(timeout_ms);
  for (;;) {
    pollfd fd{setup_.inFd, POLLIN, 0};
    int n = ::poll(&fd, 1, timeout_ms < 0 ? -1 : tty::msUntil(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    const FdInput::Read r = bytes_.readFrom(setup_.inFd);
    if (r == FdInput::Read::kGot) return true;
    if (r == FdInput::Read::kNothing) continue;
    inputEnded_ = true;
    return false;
  }
}

Key StreamDevice::pipeKey(int timeout_ms) {
  for (;;) {
    int b = input_.get(timeout_ms);
    if (b < 0) {
      if (!inputEnded_ || timeout_ms == 0) return Key{};
      // The input has ended: Return for a wait, then nothing once, so that
      // both a prompt and a loop that empties the keyboard come to an end.
      endReturnGiven_ = !endReturnGiven_;
      return endReturnGiven_ ? keys::kReturn : Key{};
    }
    bool afterCr = lastWasCr_;
    lastWasCr_ = b == '\r';
    if (b == '\n' && afterCr) continue;  // CR LF is one line end
    if (b == '\r' || b == '\n') return keys::kReturn;
    if (b < 0x80) return Key::character(static_cast<uint8_t>(b));
    // A UTF-8 character: its code page 437 byte, '?' when it has none or is
    // broken; the byte that broke it is the next key.
    std::string seq(1, static_cast<char>(b));
    Utf8Char c = decodeUtf8(seq);
    while (c.state == Utf8Char::State::kTruncated) {
      if (bytes_.empty() && !fill(100)) break;
      seq.push_back(static_cast<char>(bytes_.peek()));
      c = decodeUtf8(seq);
      if (c.state != Utf8Char::State::kInvalid) bytes_.take();
    }
    int cp437 = c.state == Utf8Char::State::kValid ? unicodeToCp437(c.code) : -1;
    return Key::character(cp437 > 0 ? static_cast<uint8_t>(cp437) : static_cast<uint8_t>('?'));
  }
}

Key StreamDevice::nextKey(int timeout_ms) {
  flushHeld();
  if (!setup_.keysFromTerminal) return pipeKey(timeout_ms);
  const uint64_t deadline = tty::deadlineIn(timeout_ms);
  for (;;) {
    int wait = timeout_ms < 0 ? -1 : tty::msUntil(deadline);
    Key k = decoder_.next(wait);
    if (!k.none()) return k;
    if (!bytes_.empty() || !decoder_.idle()) continue;  // the rest of the burst
    if (inputEnded_) return pipeKey(timeout_ms);        // the terminal is gone
    if (wait == 0 || (timeout_ms >= 0 && tty::msUntil(deadline) == 0)) return Key{};
  }
}

int StreamDevice::waitFds(int (&fds)[2]) {
  if (!bytes_.empty() || !decoder_.idle()) return -1;
  // After the end of the input a wait is answered at once, but beside the
  // window nothing will come from here: wait on the window alone.
  if (inputEnded_) return 0;
  fds[0] = setup_.inFd;
  return 1;
}

void StreamDevice::beep() {
  if (!setup_.toTerminal) return;
  writeOut("\a");
  flushHeld();  // heard when it is made
}

uint64_t StreamDevice::nowMs() {
  return tty::monotonicMs();
}

void StreamDevice::sleepMs(int ms) {
  flushHeld();
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (ms > 0 && nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::unique_ptr<Device> openStream() {
  StreamSetup s;
  s.keysFromTerminal = isatty(s.inFd) != 0;
  s.toTerminal = isatty(s.outFd) != 0;
  return std::make_unique<StreamDevice>(s);
}

}  // namespace pc
