/*
 * Drives tmux from outside, by running its command-line client as a child process for each request
 * and reading what it prints. The constructor writes two shell scripts to a temporary folder: tmux
 * runs run.sh in the window, and that runs prog.sh, which becomes the program under test. From
 * then on a test has two channels: tmux commands for keys, screen and pane state, and the scripts'
 * small files for the pid, the exit status and the terminal modes. Nothing notifies the test of a
 * change, so the waiting methods poll one of these channels until a deadline.
 */
#include "tests/e2e/tmux.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int msSince(Clock::time_point t) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

std::string trimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

// Returns -1 if the pipe or fork fails, 127 if the program cannot be executed, and 128 + n if
// signal n ended it, so SIGTERM (15) gives 143. Standard error is not captured.
int runCommand(const std::vector<std::string>& argv, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers that the child copied from the test process.
    _exit(127);
  }
  // The parent must drop its own write end, or read() would never report the end of the output.
  close(fds[1]);
  std::string got;
  char buf[4096];
  // The output is drained before waitpid(): a child that fills the pipe would block and never
  // exit.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out) *out = got;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool haveTmux() {
  static const bool found = runCommand({"tmux", "-V"}) == 0;
  return found;
}

std::string binary(const std::string& name) {
  // The fallback goes from build/bin to build/tests, and is returned without checking that the
  // file exists.
  std::string bin = std::string(NAVO_BIN_DIR) + "/" + name;
  if (access(bin.c_str(), X_OK) == 0) return bin;
  return std::filesystem::path(NAVO_BIN_DIR).parent_path().string() + "/tests/" + name;
}

Tmux::Tmux(int columns, int rows, const std::string& command, const std::string& cwd,
           const std::vector<std::string>& options) {
  static int counter = 0;
  // The pid keeps parallel test processes apart, the counter several Tmux objects within one
  // process.
  socket_ = "navo-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  char tmpl[] = "/tmp/navo-e2e-XXXXXX";
  dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
  {
    // The inner block closes the file before tmux starts. In the script, exec keeps the shell's
    // pid, so the number written by echo $$ is the one signal() needs.
    std::ofstream prog(dir_ + "/prog.sh");
    if (!cwd.empty()) prog << "cd '" << cwd << "' || exit 126\n";
    // The programs draw in the locale's codeset: a UTF-8 one unless a test
    // says otherwise (env LC_ALL=... before the command).
    prog << "echo $$ > '" << dir_ << "/pid'\nLC_ALL=C.UTF-8; export LC_ALL\nexec " << command
         << "\n";
  }
  {
    // The status file comes last, so that waitExit() finds stty-after ready.
    std::ofstream run(dir_ + "/run.sh");
    // Ctrl-C and Ctrl-\ reach the whole foreground group: the wrapper
    // outlives them (a trap, not an ignore, which the program would inherit).
    run << "trap : INT QUIT TSTP\n"
        << "stty -g > '" << dir_ << "/stty-before'\n"
        << "sh '" << dir_ << "/prog.sh'\n"
        << "echo $? > '" << dir_ << "/status.tmp'\n"
        << "stty -g > '" << dir_ << "/stty-after'\n"
        << "mv '" << dir_ << "/status.tmp' '" << dir_ << "/status'\n"
        << "exec sleep 100000\n";
  }
  // Everything goes in one tmux call, with ";" as a separate argument between commands, so the
  // options are set before the window exists.
  std::vector<std::string> start = {"start-server"};
  for (const std::string& o : options) {
    // Only the first blank splits: "alternate-screen off" is cut at 16 into the name and "off". An
    // option must contain a blank.
    const size_t blank = o.find(' ');
    start.insert(start.end(), {";", "set-option", "-g", o.substr(0, blank), o.substr(blank + 1)});
  }
  // The window runs the wrapper, whose final sleep keeps the pane alive, so the screen and cursor
  // can still be read after the program ends.
  start.insert(start.end(), {";",
                             "new-session",
                             "-d",
                             "-s",
                             "e2e",
                             "-x",
                             std::to_string(columns),
                             "-y",
                             std::to_string(rows),
                             "sh '" + dir_ + "/run.sh'",
                             ";",
                             "set-option",
                             "-g",
                             "escape-time",
                             "10",
                             ";",
                             "set-option",
                             "-g",
                             "status",
                             "off"});
  tmuxRun(start);
}

Tmux::~Tmux() {
  tmuxRun({"kill-server"});
  std::error_code ec;
  // /tmp itself is the folder when mkdtemp() failed, and must not be deleted.
  if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> Tmux::tmux(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

int Tmux::tmuxRun(const std::vector<std::string>& args, std::string* out) const {
  return runCommand(tmux(args), out);
}

void Tmux::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  args.insert(args.end(), names.begin(), names.end());
  tmuxRun(args);
}

// With -l tmux looks up no key names: "Enter" is typed as five letters.
void Tmux::type(const std::string& text) {
  tmuxRun({"send-keys", "-t", "e2e", "-l", text});
}

void Tmux::bytes(const std::string& raw) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
  char hex[4];
  // Unsigned, so that byte c3 prints as "c3" and is not sign-extended. "\x1b\x1bOP" becomes 1b 1b
  // 4f 50.
  for (unsigned char c : raw) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  tmuxRun(args);
}

std::string Tmux::screen(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "e2e"};
  if (colours) args.push_back("-e");
  std::string out;
  tmuxRun(args, &out);
  return out;
}

std::string Tmux::scrollback(int lines) {
  std::string out;
  tmuxRun({"capture-pane", "-p", "-t", "e2e", "-S", std::to_string(-lines)}, &out);
  return out;
}

// Each change restarts the quiet period. At the timeout the latest capture is returned, with no
// sign that the screen was still changing.
std::string Tmux::settle(bool colours, int quiet_ms, int timeout_ms) {
  auto start = Clock::now();
  std::string last = screen(colours);
  auto same = Clock::now();
  while (msSince(start) < timeout_ms) {
    sleepMs(20);
    std::string now = screen(colours);
    if (now != last) {
      last = now;
      same = Clock::now();
    } else if (msSince(same) >= quiet_ms) {
      break;
    }
  }
  return last;
}

bool Tmux::waitFor(const std::string& text, int timeout_ms) {
  auto start = Clock::now();
  do {
    if (screen().find(text) != std::string::npos) return true;
    sleepMs(20);
  } while (msSince(start) < timeout_ms);
  return false;
}

// A row past the end gives "", the same as an empty row.
std::string Tmux::row(const std::string& screen, int n) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i)
    if (i == n) return line;
  return "";
}

std::string Tmux::format(const std::string& fmt) {
  std::string out;
  tmuxRun({"display-message", "-p", "-t", "e2e", fmt}, &out);
  return trimEnd(out);
}

void Tmux::resize(int columns, int rows) {
  tmuxRun(
      {"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// A missing file reads as "", which the polling methods take as not ready yet.
std::string Tmux::readFile(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return trimEnd(s.str());
}

int Tmux::programPid(int timeout_ms) {
  auto start = Clock::now();
  do {
    std::string pid = readFile("pid");
    if (!pid.empty()) return std::atoi(pid.c_str());
    sleepMs(10);
  } while (msSince(start) < timeout_ms);
  return 0;
}

void Tmux::signal(int sig) {
  int pid = programPid();
  // A pid of 0 must not reach kill(), which would signal the test's own process group.
  if (pid > 0) ::kill(pid, sig);
}

// The wrapper renames the status file into place, so it is never read half written. A timeout
// leaves the program running.
int Tmux::waitExit(int timeout_ms) {
  auto start = Clock::now();
  do {
    std::string status = readFile("status");
    if (!status.empty()) return std::atoi(status.c_str());
    sleepMs(20);
  } while (msSince(start) < timeout_ms);
  return -1;
}

std::string Tmux::sttyNow() {
  std::string out;
  // stty acts on its standard input, so the redirection makes it report the pane's terminal, not
  // the test's.
  runCommand({"sh", "-c", "stty -g < '" + format("#{pane_tty}") + "'"}, &out);
  return trimEnd(out);
}

std::string Tmux::sttyBefore() {
  return readFile("stty-before");
}
std::string Tmux::sttyAfter() {
  return readFile("stty-after");
}

}  // namespace e2e
