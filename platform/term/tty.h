// The terminal a device takes over for the program's run: its mode set for
// key-by-key input, a few bytes written to set it up, and both undone on
// every way out: end(), normal exit, std::terminate, and the signals that
// end a process (the undoing is async-signal-safe there, then the signal is
// raised again with its default action). Ctrl-Z (SIGTSTP) hands the terminal
// back before stopping and SIGCONT takes it again; SIGWINCH and SIGCONT make
// wakeFd() readable so that the device waiting in poll() redraws. One
// session at a time per process.
#pragma once

#include <string_view>

namespace pc::tty {

struct Setup {
  int termFd = -1;                // the terminal whose mode is set; not a terminal: mode untouched
  int outFd = -1;                 // where enter and leave are written
  std::string_view enter;         // written now and on coming back after SIGCONT
  std::string_view leave;         // written on every way out and before stopping
  bool outputProcessing = false;  // keep the driver's LF -> CR LF (console tools)
  bool handleSignals = true;      // false in tests that must not own the process
};

// False when a session is already active or the bytes are too long.
bool begin(const Setup& setup);
// Undoes begin(). Idempotent.
void end();
bool active();

// Readable after SIGWINCH or SIGCONT; the device then calls takeEvents().
int wakeFd();
struct Events {
  bool resized = false;
  bool resumed = false;
};
// What happened since the last call; drains wakeFd().
Events takeEvents();

// The monotonic clock in milliseconds; the deadline ms from now (a wait for
// ever, ms < 0, counts as none); what is left of a wait to a deadline, 0
// once it has passed.
uint64_t monotonicMs();
uint64_t deadlineIn(int ms);
int msUntil(uint64_t deadline);

// Writes all of bytes, riding out EINTR and short writes. False on error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace pc::tty
