// The terminal is given back as it was found on every way out: the device
// runs in a child process on a pseudo-terminal, which then ends each way a
// program can end; the parent checks the terminal's mode and the last bytes
// the child wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "platform/pc.h"
#include "platform/term/terminal.h"

namespace {

bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Pty {
 public:
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    tcgetattr(slave, &original);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  termios mode() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  // Reads what the child writes until `done` holds or timeout_ms passes.
  void readUntil(const std::function<bool()>& done, int timeout_ms = 5000) {
    for (int waited = 0; waited < timeout_ms && !done(); waited += 10) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) output.append(buf, n);
      }
    }
  }

  int master = -1, slave = -1;
  termios original{};
  std::string output;
};

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// In the child: a terminal device on the pty, a frame shown, then `end`.
[[noreturn]] void child(int slave, const std::function<void(pc::TerminalDevice&)>& end,
                        bool mouse = false) {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);  // the signals that dump core must leave no files
  pc::TerminalSetup s;
  s.inFd = slave;
  s.outFd = slave;
  s.rows = 25;
  s.columns = 80;
  s.mouse = mouse;
  // Never destroyed: only the way out under test may give the terminal back.
  pc::TerminalDevice* device = new pc::TerminalDevice(s);
  pc::TextScreen screen;
  screen.write("pronto");
  device->present(screen);
  end(*device);
  _exit(0);
}

TEST(TerminalRestore, RawModeWhileRunningAndTheSameModeAfter) {
  Pty pty;
  pc::TerminalSetup s;
  s.inFd = pty.slave;
  s.outFd = pty.slave;
  s.rows = 25;
  s.columns = 80;
  s.handleSignals = false;
  {
    pc::TerminalDevice device(s);
    termios raw = pty.mode();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "keys one by one, not echoed";
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl-C still interrupts";
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    device.restore();
    EXPECT_TRUE(sameMode(pty.mode(), pty.original));
  }
  EXPECT_TRUE(sameMode(pty.mode(), pty.original)) << "destroying after restore changes nothing";
}

TEST(TerminalRestore, EveryWayOut) {
  const std::string leave = pc::TerminalDevice::leaveBytes(true);
  const struct {
    const char* what;
    std::function<void(pc::TerminalDevice&)> end;
    int signal;  // 0: a normal exit with status 3
  } cases[] = {
      {"SIGINT", [](pc::TerminalDevice&) { raise(SIGINT); }, SIGINT},
      {"SIGTERM", [](pc::TerminalDevice&) { raise(SIGTERM); }, SIGTERM},
      {"SIGHUP", [](pc::TerminalDevice&) { raise(SIGHUP); }, SIGHUP},
      {"SIGQUIT", [](pc::TerminalDevice&) { raise(SIGQUIT); }, SIGQUIT},
      {"SIGABRT", [](pc::TerminalDevice&) { abort(); }, SIGABRT},
      {"SIGSEGV", [](pc::TerminalDevice&) { raise(SIGSEGV); }, SIGSEGV},
      {"SIGBUS", [](pc::TerminalDevice&) { raise(SIGBUS); }, SIGBUS},
      {"SIGFPE", [](pc::TerminalDevice&) { raise(SIGFPE); }, SIGFPE},
      {"SIGILL", [](pc::TerminalDevice&) { raise(SIGILL); }, SIGILL},
      {"SIGPIPE", [](pc::TerminalDevice&) { raise(SIGPIPE); }, SIGPIPE},
      // No key sends these, but their default ends the process all the same.
      {"SIGUSR1", [](pc::TerminalDevice&) { raise(SIGUSR1); }, SIGUSR1},
      {"SIGUSR2", [](pc::TerminalDevice&) { raise(SIGUSR2); }, SIGUSR2},
      {"SIGALRM", [](pc::TerminalDevice&) { raise(SIGALRM); }, SIGALRM},
      {"SIGVTALRM", [](pc::TerminalDevice&) { raise(SIGVTALRM); }, SIGVTALRM},
      {"SIGPROF", [](pc::TerminalDevice&) { raise(SIGPROF); }, SIGPROF},
      {"SIGXCPU", [](pc::TerminalDevice&) { raise(SIGXCPU); }, SIGXCPU},
      {"SIGXFSZ", [](pc::TerminalDevice&) { raise(SIGXFSZ); }, SIGXFSZ},
      {"SIGTRAP", [](pc::TerminalDevice&) { raise(SIGTRAP); }, SIGTRAP},
      {"SIGSYS", [](pc::TerminalDevice&) { raise(SIGSYS); }, SIGSYS},
      {"SIGSTKFLT", [](pc::TerminalDevice&) { raise(SIGSTKFLT); }, SIGSTKFLT},
      {"SIGIO", [](pc::TerminalDevice&) { raise(SIGIO); }, SIGIO},
      {"SIGPWR", [](pc::TerminalDevice&) { raise(SIGPWR); }, SIGPWR},
      {"SIGRTMIN", [](pc::TerminalDevice&) { raise(SIGRTMIN); }, SIGRTMIN},
      {"SIGRTMAX", [](pc::TerminalDevice&) { raise(SIGRTMAX); }, SIGRTMAX},
      {"std::terminate", [](pc::TerminalDevice&) { std::terminate(); }, SIGABRT},
      {"exit() without restore", [](pc::TerminalDevice&) { exit(3); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child(pty.slave, c.end);
    int status = 0;
    pty.readUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    pty.readUntil([] { return false; }, 50);  // the last bytes
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), c.signal) << "the signal raised again with its default action";
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    EXPECT_NE(pty.output.find("pronto"), std::string::npos);
    EXPECT_TRUE(endsWith(pty.output, leave)) << "the screen given back last";
    EXPECT_TRUE(sameMode(pty.mode(), pty.original));
  }
}

// With --mouse the terminal reports clicks; every way out turns that off
// again, or the shell would get the reports as typed junk.
TEST(TerminalRestore, MouseReportingOffOnEveryWayOut) {
  const std::string leave = pc::TerminalDevice::leaveBytes(true, true);
  ASSERT_NE(leave.find("\x1b[?1000l"), std::string::npos);
  ASSERT_NE(leave.find("\x1b[?1006l"), std::string::npos);
  const struct {
    const char* what;
    std::function<void(pc::TerminalDevice&)> end;
  } cases[] = {
      {"restore", [](pc::TerminalDevice& d) { d.restore(); }},
      {"SIGTERM", [](pc::TerminalDevice&) { raise(SIGTERM); }},
      {"SIGHUP", [](pc::TerminalDevice&) { raise(SIGHUP); }},
      {"SIGSEGV", [](pc::TerminalDevice&) { raise(SIGSEGV); }},
      {"std::terminate", [](pc::TerminalDevice&) { std::terminate(); }},
      {"exit() without restore", [](pc::TerminalDevice&) { exit(3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child(pty.slave, c.end, true);
    int status = 0;
    pty.readUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    pty.readUntil([] { return false; }, 50);
    EXPECT_EQ(pty.output.find(pc::TerminalDevice::enterBytes(true, true)), 0u);
    EXPECT_TRUE(endsWith(pty.output, leave)) << "mouse reporting off last";
  }
}

// A signal set to be ignored is left so: one the parent ignored before the
// program began (nohup, a pipeline), and one the program ignores while the
// terminal is its (the indexer and SIGXFSZ), which also outlasts the
// terminal being given back. The child raises it and must live on.
TEST(TerminalRestore, IgnoredSignalsStayIgnored) {
  const struct {
    const char* what;
    int signal;
    bool ignoredBefore;  // else after the device has taken the terminal
  } cases[] = {{"SIGUSR1 ignored by the parent", SIGUSR1, true},
               {"SIGHUP ignored by the parent", SIGHUP, true},
               {"SIGXFSZ ignored by the program", SIGXFSZ, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.ignoredBefore) signal(c.signal, SIG_IGN);
      child(pty.slave, [&c](pc::TerminalDevice& device) {
        if (!c.ignoredBefore) signal(c.signal, SIG_IGN);
        raise(c.signal);
        device.restore();
        raise(c.signal);
        exit(3);
      });
    }
    int status = 0;
    pty.readUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_TRUE(sameMode(pty.mode(), pty.original));
  }
}

// The child gets a process group of its own under the test's: a stop sent
// to a group no parent in the session watches over is dropped by the
// kernel, and the suite may well run in one (setsid, a detached tmux).
TEST(TerminalRestore, CtrlZLeavesTheScreenAndContinueComesBack) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "--mouse" : "no --mouse");
    Pty pty;
    const std::string leave = pc::TerminalDevice::leaveBytes(true, mouse);
    const std::string enter = pc::TerminalDevice::enterBytes(true, mouse);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setpgid(0, 0);
      child(
          pty.slave,
          [](pc::TerminalDevice& device) {
            raise(SIGTSTP);
            device.nextKey(100);  // back: the wait redraws everything
            device.restore();
          },
          mouse);
    }
    int status = 0;
    pty.readUntil([&] { return waitpid(pid, &status, WNOHANG | WUNTRACED) == pid; });
    ASSERT_TRUE(WIFSTOPPED(status));
    pty.readUntil([] { return false; }, 50);
    EXPECT_TRUE(endsWith(pty.output, leave));
    EXPECT_TRUE(sameMode(pty.mode(), pty.original)) << "the shell gets its terminal back";
    pty.output.clear();
    kill(pid, SIGCONT);
    pty.readUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    pty.readUntil([] { return false; }, 50);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(pty.output.find(enter), 0u) << "the screen taken again on SIGCONT";
    EXPECT_NE(pty.output.find("pronto"), std::string::npos) << "and drawn again whole";
    EXPECT_TRUE(endsWith(pty.output, leave));
    EXPECT_TRUE(sameMode(pty.mode(), pty.original));
  }
}

}  // namespace
