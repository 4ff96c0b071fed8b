// The end-to-end harness: a real program in a real terminal. Each Tmux
// starts a private tmux server (its own socket, no user configuration,
// escape-time 10 ms) with one detached window of the size asked for, runs
// the command there inside a small shell wrapper, and lets a test send keys
// as a terminal sends them and read the screen back, with or without
// colours. The wrapper records the terminal's mode (stty -g) before the
// program starts and after it ends, and its exit status, so a test can
// check that the terminal was given back as it was found. The server is
// killed when the Tmux goes. The command runs with LC_ALL=C.UTF-8 unless
// it sets its own. Tests skip when tmux is not installed.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Whether a tmux binary can be run here.
bool haveTmux();

// Skips the current test when tmux is missing.
#define E2E_REQUIRE_TMUX()                             \
  do {                                                 \
    if (!::e2e::haveTmux()) GTEST_SKIP() << "no tmux"; \
  } while (0)

// A program in build/bin (or the test binaries' folder): its full path.
std::string binary(const std::string& name);

// Runs argv, waits, returns its exit status; its standard output in *out.
int runCommand(const std::vector<std::string>& argv, std::string* out = nullptr);

class Tmux {
 public:
  // A window of columns x rows running command (a shell command line) in
  // folder cwd (empty: the current one), with tmux's global options
  // ("name value", e.g. "alternate-screen off") set before it starts.
  Tmux(int columns, int rows, const std::string& command, const std::string& cwd = "",
       const std::vector<std::string>& options = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Keys by tmux name, each its own argument: "F1", "M-F1", "Home",
  // "Escape", "Enter", "BSpace", "Tab", "Up", "q" ...
  void keys(const std::vector<std::string>& names);
  // Text typed as it is (send-keys -l), UTF-8.
  void type(const std::string& text);
  // Raw bytes in one burst (send-keys -H), e.g. "\x1b\x1bOP".
  void bytes(const std::string& raw);

  // The screen now: plain text, or with colour escapes (capture-pane -e).
  std::string screen(bool colours = false);
  // The plain screen with up to `lines` rows of scrollback above it.
  std::string scrollback(int lines = 200);
  // The screen once it has stopped changing for quiet_ms (at most timeout_ms).
  std::string settle(bool colours = false, int quiet_ms = 150, int timeout_ms = 5000);
  // Waits until the plain screen contains text; false after timeout_ms.
  bool waitFor(const std::string& text, int timeout_ms = 5000);
  // The screen's row (1-based) of a plain capture.
  static std::string row(const std::string& screen, int n);

  // A tmux format of the pane, e.g. "#{alternate_on}", "#{cursor_flag}".
  std::string format(const std::string& fmt);
  bool alternateOn() { return format("#{alternate_on}") == "1"; }
  bool cursorVisible() { return format("#{cursor_flag}") == "1"; }
  void resize(int columns, int rows);

  // The program's pid once it runs (0 if it is not known yet).
  int programPid(int timeout_ms = 5000);
  // Sends a signal to the program.
  void signal(int sig);
  // Waits for the program to end; its exit status as the shell saw it
  // (128 + n after signal n), -1 on timeout.
  int waitExit(int timeout_ms = 5000);
  // stty -g of the terminal just before the program started and after it ended.
  std::string sttyBefore();
  std::string sttyAfter();
  // stty -g of the terminal now, whatever runs in it.
  std::string sttyNow();

 private:
  std::vector<std::string> tmux(const std::vector<std::string>& args) const;
  int tmuxRun(const std::vector<std::string>& args, std::string* out = nullptr) const;
  std::string readFile(const std::string& name) const;

  std::string socket_;
  std::string dir_;  // the wrapper's files: pid, status, stty-before, stty-after
};

}  // namespace e2e
