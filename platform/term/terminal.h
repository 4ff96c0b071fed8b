// The terminal device: the PC screen drawn with ECMA-48/xterm sequences on
// /dev/tty, keys decoded from the bytes terminals send. Standard input and
// output stay free for redirection.
//
// Output: each frame is diffed against what the terminal already shows and
// written in one write(): cursor moves, SGR colours, every code page 437
// byte as its glyph (bytes 1-31 and 127 as the PC's symbols, 0 and 255 as
// blanks) in the codeset of the locale (codeset.h), so no byte of a card
// ever reaches the terminal as a control code.
// An 80 x 24 terminal shows rows 1-24; a smaller one a notice until it is
// enlarged, keys typed meanwhile held until then; a larger one the 80 x 25
// screen at its top left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/messages.h"
#include "platform/term/codeset.h"
#include "platform/term/fdinput.h"
#include "platform/term/keydecoder.h"

namespace pc {

// How the 16 PC colours are written. Terminals give SGR 37 and 97, the PC's
// light grey and bright white, nearly one colour (#E5E5E5 and #FFFFFF in
// xterm, #FCFCFC and #FFFFFF in konsole), so by default the PC's own
// colours are sent in the 256-colour forms, whose values are the same in
// every terminal (and which GNU screen and tmux pass on or bring down to
// 16 colours); direct colour is not used, since GNU screen 4 garbles it.
enum class Colours {
  kPc,        // the PC's colours in the 256-colour forms (--colours=pc, the default)
  kConsole,   // SGR 30-37 and 90-97: the Linux console, whose own palette is the PC's
  kTerminal,  // the terminal's own palette, bright foregrounds in bold (--colours=terminal)
};

// A full-screen device on the alternate screen. nullptr, with a one-line
// reason in *why, when there is no controlling terminal. kPc on the Linux
// console is kConsole, since the 256-colour forms come out wrong there.
// mouse: the terminal reports clicks (--mouse), which setClickAreas turns
// into keys.
std::unique_ptr<Device> openTerminal(std::string* why, Colours colours = Colours::kPc,
                                     bool mouse = false);

struct TerminalSetup {
  int inFd = -1;   // keys come from here
  int outFd = -1;  // the screen goes here
  // A fixed size (tests, pipes); 0: the terminal's own, followed on SIGWINCH.
  int rows = 0;
  int columns = 0;
  bool alternateScreen = true;
  Colours colours = Colours::kPc;
  // The codeset of the terminal's locale (Codeset::ofLocale for the real one).
  std::string codeset = "UTF-8";
  // Owns the process's signals for the restore on every way out; off in
  // tests that run a device inside the test binary.
  bool handleSignals = true;
  bool closeFds = false;  // close inFd and outFd at the end
  // Mouse reporting on while the terminal is taken: button presses in the
  // SGR form (1006), switched off again on every way out.
  bool mouse = false;
};

class TerminalDevice : public Device {
 public:
  static constexpr const char* kTooSmall = N_("Enlarge the terminal to at least 80 x 24");

  // Takes the terminal at once: its mode, the alternate screen, the handlers.
  explicit TerminalDevice(const TerminalSetup& setup);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void present(const TextScreen& screen) override;
  Key nextKey(int timeout_ms) override;
  void beep() override;
  uint64_t nowMs() override;
  void sleepMs(int ms) override;
  void restore() override;
  int waitFds(int (&fds)[2]) override;
  void setClickAreas(const ClickAreas& areas) override { clickAreas_ = areas; }

  // As after SIGWINCH, with the size given (tests).
  void resize(int rows, int columns);

  // What the device writes when it takes the terminal and when it gives it back.
  static std::string enterBytes(bool alternateScreen, bool mouse = false);
  static std::string leaveBytes(bool alternateScreen, bool mouse = false);

 private:
  // Reads what has come within timeout_ms into the byte buffer, handling
  // resizes and resumes meanwhile. False when the time ran out with nothing.
  bool waitInput(int timeout_ms);
  void handleEvents();
  void querySize();
  // Below 80 x 24: the notice is shown, and keys are held until it goes.
  bool tooSmall() const { return rows_ < 24 || columns_ < TextScreen::kMaxColumns; }
  void draw(bool full);
  // Takes the cursor to row r, column c, by the fewest bytes.
  void moveTo(std::string& out, int r, int c);
  void writeOut(const std::string& bytes);

  TerminalSetup setup_;
  Codeset codeset_;
  FdInput bytes_;  // read from the terminal, not yet decoded
  FdInputSource input_{bytes_, [this](int timeout_ms) { return waitInput(timeout_ms); }};
  KeyDecoder decoder_{input_};
  bool inputGone_ = false;
  bool restored_ = false;

  int rows_ = 25, columns_ = 80;
  TextScreen model_;  // the screen last presented
  bool haveModel_ = false;
  // What the terminal shows now, as far as the device knows.
  Cell shown_[TextScreen::kRows][TextScreen::kMaxColumns];
  bool shownValid_ = false;
  bool noticeShown_ = false;
  int cursorRow_ = 0, cursorCol_ = 0;  // 0: unknown
  std::string move_;                   // the move being made, kept to spare allocations
  int attr_ = -1;                      // -1: unknown
  int cursorVisible_ = -1;             // -1: unknown
  ClickAreas clickAreas_;
};

// The SGR sequence that selects a PC attribute: "\x1b[38;5;248;48;5;16m"
// for 0x07 (kPc), "\x1b[37;40m" (kConsole), "\x1b[22;37;40m" (kTerminal).
std::string sgrFor(uint8_t attr, Colours colours);
// The shortest SGR sequence from the pair `from` to `attr`: the colour that
// changed alone, or both; the whole pair when from is not a pair (-1, or
// 0x100 for the terminal's own colours); nothing when it is the same pair.
std::string sgrChange(int from, uint8_t attr, Colours colours);
// The UTF-8 glyph shown for a code page 437 byte.
const std::string& glyphUtf8(uint8_t b);

}  // namespace pc
