// The stream device, for console tools: what the program writes goes into
// the terminal's normal scrolling screen (or a pipe, as plain lines) and
// stays there after it ends; keys come from the terminal, or from standard
// input when that is not one.
//
// The program still writes on a 25-row text screen; the device turns it
// into lines. A row is finished when the cursor leaves it for a later row
// (a new line, or a locate further down: blank rows between come out as
// empty lines), when it is about to scroll away, or when the screen is
// cleared. Trailing blanks are cut. On a terminal a clear gives a fresh
// page: what the terminal showed above the cursor goes into its scrollback
// and the next row is written on the terminal's row 1, so rows stand where
// the program put them. The unfinished row is shown too, rewritten in place
// as it changes, in colour. On a pipe or file a clear just starts the next
// line, and only finished lines go out, plain UTF-8, never an escape code;
// once the pipe's reader has gone, nothing more, and the program goes on as
// if it were read. Keys from a pipe: LF, CR or CR LF is Return, other bytes
// UTF-8 characters; after the end of the input every wait gets Return, so a
// prompt never hangs.
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/term/codeset.h"
#include "platform/term/fdinput.h"
#include "platform/term/keydecoder.h"
#include "platform/term/writer.h"

namespace pc {

std::unique_ptr<Device> openStream();

struct StreamSetup {
  int inFd = 0;
  int outFd = 1;
  bool keysFromTerminal = false;  // inFd is a terminal: raw mode, escape sequences
  bool toTerminal = false;        // outFd is a terminal: unfinished row, colours, BEL
  // The terminal's codeset (toTerminal only): empty, the locale's. A pipe
  // gets UTF-8 whatever the locale.
  std::string codeset;
  bool handleSignals = true;
};

class StreamDevice : public Device {
 public:
  explicit StreamDevice(const StreamSetup& setup);
  ~StreamDevice() override;
  StreamDevice(const StreamDevice&) = delete;
  StreamDevice& operator=(const StreamDevice&) = delete;

  void present(const TextScreen& screen) override;
  void beforeScroll(const TextScreen& screen) override;
  void beforeClear(const TextScreen& screen) override;
  Key nextKey(int timeout_ms) override;
  void beep() override;
  uint64_t nowMs() override;
  void sleepMs(int ms) override;
  void restore() override;
  int waitFds(int (&fds)[2]) override;

 private:
  // Rows before the cursor's come out as lines; the cursor's row is shown.
  void sync(const TextScreen& screen, std::string& out);
  // Every row not out yet that holds something, the cursor's included.
  void flushAll(const TextScreen& screen, std::string& out);
  void finishRow(const TextScreen& screen, int row, std::string& out);
  // Brings the terminal's current line from the unfinished row shown to text.
  void showPending(const std::string& text, bool finishing, std::string& out);
  // The bytes that give a terminal a fresh page, its cursor at row 1.
  std::string freshPage() const;
  // The row as it goes out, trailing blanks cut (up to the cursor's column
  // when keepToCursor), appended to text.
  void appendRow(const TextScreen& screen, int row, bool keepToCursor, std::string& text) const;
  bool rowEmpty(const TextScreen& screen, int row) const;
  bool fill(int timeout_ms);  // reads more of inFd; false on timeout or end
  Key pipeKey(int timeout_ms);
  void writeOut(const std::string& bytes);
  // Bytes were appended to held_ (it held `before`): out when due.
  void heldGrew(size_t before);
  void flushHeld();

  StreamSetup setup_;
  // Set for a terminal whose codeset is not UTF-8: the glyphs it can show.
  std::unique_ptr<Codeset> codeset_;
  FdInput bytes_;  // read from the input, not yet made into keys
  FdInputSource input_{bytes_, [this](int timeout_ms) { return fill(timeout_ms); }};
  KeyDecoder decoder_{input_};
  bool inputEnded_ = false;
  bool lastWasCr_ = false;
  bool endReturnGiven_ = false;
  bool session_ = false;
  bool restored_ = false;

  TextScreen last_;
  bool haveLast_ = false;
  int next_ = 1;               // first row not yet out as a line
  bool pendingShown_ = false;  // the terminal's current line holds an unfinished row
  bool pageFresh_ = false;     // nothing written since the last fresh page
  std::string pendingText_;
  std::string scratch_;  // a row being made, kept to spare the allocations

  // Output to a pipe or file not yet written, and since when. A quarter of
  // a pipe's 64 KiB: a block of the whole 64 KiB waited each time until the
  // reader had emptied the pipe, one that fits beside what it still holds
  // goes in at once (a 2000-line report: 0.13 ms sooner out of 2.3).
  static constexpr size_t kHoldBytes = 16 * 1024;
  static constexpr uint64_t kHoldMs = 100;
  std::string held_;
  uint64_t heldSince_ = 0;
  bool readerGone_ = false;  // the pipe's reader has closed it: the rest goes nowhere
  // On a terminal the held lines go to the writer each kOfferBytes, and are
  // waited for at every present, wait and beep.
  std::unique_ptr<TerminalWriter> writer_;
  static constexpr size_t kOfferBytes = 8 * 1024;
};

}  // namespace pc
