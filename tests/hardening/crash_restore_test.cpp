// A program that really crashes must still give the terminal back. The
// device tests raise the signals; here the fault is a real one: a write
// to a page the program may not touch, and a recursion that runs out of stack, where a
// handler needs a stack of its own to run at all. The device runs in a
// child on a pseudo-terminal; the parent checks the mode and the last bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/screen.h"
#include "platform/term/terminal.h"

namespace {

bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Deep enough to overflow any stack; the volatile array keeps each frame,
// the volatile limit keeps the compiler from calling it endless.
volatile int gDepth = 1 << 30;
[[gnu::noinline]] int recurse(int n) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(n);
  if (n >= gDepth) return 0;
  return recurse(n + 1) + frame[0];
}

// A page that may not be touched: a real fault, not one the sanitizers see first.
void touchForbiddenPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

struct Crash {
  const char* what;
  void (*crash)();
};

void PrintTo(const Crash& c, std::ostream* os) {
  *os << c.what;
}

class CrashRestore : public testing::TestWithParam<Crash> {};

TEST_P(CrashRestore, TheTerminalIsGivenBack) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios original{};
  tcgetattr(slave, &original);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    rlimit stack{1 << 20, 1 << 20};  // a small stack: the overflow comes soon
    setrlimit(RLIMIT_STACK, &stack);
    pc::TerminalSetup s;
    s.inFd = slave;
    s.outFd = slave;
    s.rows = 25;
    s.columns = 80;
    auto* device = new pc::TerminalDevice(s);  // only the crash may give the terminal back
    pc::TextScreen screen;
    screen.write("pronto");
    device->present(screen);
    GetParam().crash();
    _exit(0);
  }
  std::string output;
  int status = 0;
  for (int waited = 0; waited < 10000; waited += 10) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) output.append(buf, static_cast<size_t>(n));
    }
    if (waitpid(child, &status, WNOHANG) == child) break;
  }
  // What is still in the pty once the child is gone.
  for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 50) > 0 && (p.revents & POLLIN);) {
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    output.append(buf, static_cast<size_t>(n));
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_TRUE(sameMode(after, original)) << "the terminal left in the program's mode";
  const std::string leave = pc::TerminalDevice::leaveBytes(true);
  EXPECT_TRUE(output.size() >= leave.size() &&
              output.compare(output.size() - leave.size(), leave.size(), leave) == 0)
      << "the screen not given back";
  close(slave);
  close(master);
}

INSTANTIATE_TEST_SUITE_P(Real, CrashRestore,
                         testing::Values(Crash{"forbidden_page", touchForbiddenPage},
                                         Crash{"stack_overflow", [] { recurse(0); }}),
                         [](const testing::TestParamInfo<Crash>& i) {
                           return std::string(i.param.what);
                         });

}  // namespace
