#include "platform/term/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace pc::tty {
namespace {

// Everything a signal handler reads is plain static data, set before the
// handlers go in.
constexpr int kMaxBytes = 512;
char gEnter[kMaxBytes];
char gLeave[kMaxBytes];
size_t gEnterSize = 0;
size_t gLeaveSize = 0;
int gTermFd = -1;
int gOutFd = -1;
bool gHaveTermios = false;
termios gSaved{};
termios gRaw{};
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gResumed = 0;
volatile sig_atomic_t gContinued = 0;  // a SIGCONT came since the last stop
int gWake[2] = {-1, -1};
bool gHandlers = false;

// Every signal whose default action ends the process, the real-time ones
// included: all but those that cannot be caught, those that stop, and those
// whose default is to go on.
bool endsProcess(int sig) {
  switch (sig) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return sig > 0 && sig < NSIG;
  }
}

struct sigaction gOldFatal[NSIG];
bool gInstalledFatal[NSIG];
struct sigaction gOldTstp, gOldCont, gOldWinch;

// A crash by stack overflow leaves no stack for its handler: the fatal
// handlers run on this one unless the process already has one of its own.
alignas(16) char gAltStack[64 * 1024];

std::terminate_handler gOldTerminate = nullptr;
bool gAtExit = false;

void writeRaw(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void leaveTerminal() {
  writeRaw(gOutFd, gLeave, gLeaveSize);
  if (gHaveTermios) tcsetattr(gTermFd, TCSANOW, &gSaved);
}

void enterTerminal() {
  if (gHaveTermios) tcsetattr(gTermFd, TCSANOW, &gRaw);
  writeRaw(gOutFd, gEnter, gEnterSize);
}

void wake(char c) {
  int saved = errno;
  if (gWake[1] >= 0) {
    ssize_t r = ::write(gWake[1], &c, 1);
    (void)r;  // a full pipe already wakes the reader
  }
  errno = saved;
}

void onFatal(int sig) {
  int saved = errno;
  if (gActive) {
    gActive = 0;
    leaveTerminal();
  }
  errno = saved;
  signal(sig, SIG_DFL);
  raise(sig);  // blocked until this handler returns, then the default action
}

void onTstp(int) {
  int saved = errno;
  if (gActive) leaveTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  gContinued = 0;
  raise(SIGTSTP);  // stops here; SIGCONT takes the terminal back
  struct sigaction sa {};
  sa.sa_handler = onTstp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
  // No SIGCONT came, so the process never stopped: the kernel drops a stop
  // in a group no shell controls (a program started straight by a terminal
  // window or tmux). Take the terminal back at once.
  if (!gContinued && gActive) {
    enterTerminal();
    gResumed = 1;
    wake('c');
  }
  errno = saved;
}

void onCont(int) {
  int saved = errno;
  gContinued = 1;
  if (gActive) {
    enterTerminal();
    gResumed = 1;
    wake('c');
  }
  errno = saved;
}

void onWinch(int) {
  gResized = 1;
  wake('w');
}

void onTerminate() {
  end();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void onExit() {
  end();
}

bool makeWakePipe() {
  if (gWake[0] >= 0) return true;
  if (pipe(gWake) != 0) return false;
  for (int fd : gWake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void install(int sig, void (*handler)(int), struct sigaction* old, int flags = 0) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | flags;
  sigaction(sig, &sa, old);
}

void installHandlers() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t own{};
    own.ss_sp = gAltStack;
    own.ss_size = sizeof gAltStack;
    sigaltstack(&own, nullptr);
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction old {};
    // sigaction refuses the real-time signals the C library keeps for
    // itself; a signal the caller chose to ignore (nohup, a pipeline) stays
    // ignored.
    gInstalledFatal[sig] =
        endsProcess(sig) && sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN;
    if (gInstalledFatal[sig]) install(sig, onFatal, &gOldFatal[sig], SA_ONSTACK);
  }
  install(SIGTSTP, onTstp, &gOldTstp);
  install(SIGCONT, onCont, &gOldCont);
  install(SIGWINCH, onWinch, &gOldWinch);
  gOldTerminate = std::set_terminate(onTerminate);
  if (!gAtExit) {
    std::atexit(onExit);
    gAtExit = true;
  }
  gHandlers = true;
}

void removeHandlers() {
  if (!gHandlers) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!gInstalledFatal[sig]) continue;
    // A program may have set a signal its own way since (the indexer
    // ignores SIGXFSZ to see EFBIG): that stays.
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == onFatal)
      sigaction(sig, &gOldFatal[sig], nullptr);
    gInstalledFatal[sig] = false;
  }
  sigaction(SIGTSTP, &gOldTstp, nullptr);
  sigaction(SIGCONT, &gOldCont, nullptr);
  sigaction(SIGWINCH, &gOldWinch, nullptr);
  std::set_terminate(gOldTerminate);
  gHandlers = false;
}

}  // namespace

bool begin(const Setup& s) {
  if (gActive || s.enter.size() > kMaxBytes || s.leave.size() > kMaxBytes) return false;
  if (!makeWakePipe()) return false;
  // copy(), not memcpy: an empty view (keys from a terminal, the report
  // into a pipe) may have no data pointer at all.
  gEnterSize = s.enter.copy(gEnter, s.enter.size());
  gLeaveSize = s.leave.copy(gLeave, s.leave.size());
  gTermFd = s.termFd;
  gOutFd = s.outFd;
  gHaveTermios = s.termFd >= 0 && tcgetattr(s.termFd, &gSaved) == 0;
  if (gHaveTermios) {
    gRaw = gSaved;
    // Key by key, no echo, no flow control; Ctrl-C and Ctrl-Z keep their
    // signals so the user can always get out.
    gRaw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    if (!s.outputProcessing) gRaw.c_oflag &= ~OPOST;
    gRaw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    gRaw.c_cflag = (gRaw.c_cflag & ~(CSIZE | PARENB)) | CS8;
    gRaw.c_cc[VMIN] = 1;
    gRaw.c_cc[VTIME] = 0;
  }
  gResized = 0;
  gResumed = 0;
  if (s.handleSignals) installHandlers();
  gActive = 1;
  enterTerminal();
  return true;
}

void end() {
  if (!gActive) return;
  gActive = 0;
  leaveTerminal();
  removeHandlers();
}

bool active() {
  return gActive != 0;
}

int wakeFd() {
  return gWake[0];
}

Events takeEvents() {
  char buf[64];
  if (gWake[0] >= 0)
    while (::read(gWake[0], buf, sizeof buf) > 0) {
    }
  Events e;
  e.resized = gResized != 0;
  e.resumed = gResumed != 0;
  gResized = 0;
  gResumed = 0;
  return e;
}

uint64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

uint64_t deadlineIn(int ms) {
  return monotonicMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
}

int msUntil(uint64_t deadline) {
  const uint64_t now = monotonicMs();
  return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace pc::tty
