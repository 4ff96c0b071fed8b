/*
 * Runs a terminal device over two pipes in one process: the device writes its output into one and
 * reads keys from the other, while the test holds the opposite ends.
 */
#include "tests/platform/pipe_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

DevicePipes::DevicePipes() {
  if (::pipe(out_) != 0 || ::pipe(in_) != 0) std::abort();
  ::fcntl(out_[0], F_SETFL, O_NONBLOCK);
  ::fcntl(out_[1], F_SETPIPE_SZ, 1 << 20);  // a whole frame fits without a reader
}

DevicePipes::~DevicePipes() {
  for (int fd : {out_[0], out_[1], in_[0], in_[1]})
    if (fd >= 0) ::close(fd);
}

std::string DevicePipes::take() {
  std::string got;
  char buf[65536];
  // The read end is non-blocking, so once the pipe is drained read() gives -1 and the loop ends
  // instead of waiting.
  for (ssize_t n; (n = ::read(out_[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<size_t>(n));
  return got;
}

void DevicePipes::typeBytes(const std::string& bytes) {
  // A partial write aborts too, so no test goes on with half a key sequence.
  if (::write(in_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
}

void DevicePipes::closeKeyboard() {
  if (in_[1] >= 0) ::close(in_[1]);
  // With -1 here, neither a second call nor the destructor closes a descriptor number that may
  // have been reused.
  in_[1] = -1;
}

PipeTerminal::PipeTerminal(int rows, int columns, bool alternate, const std::string& codeset,
                           bool mouse) {
  pc::TerminalSetup s;
  s.inFd = deviceIn();
  s.outFd = deviceOut();
  s.rows = rows;
  s.columns = columns;
  s.alternateScreen = alternate;
  s.codeset = codeset;
  s.handleSignals = false;
  s.mouse = mouse;
  device = std::make_unique<pc::TerminalDevice>(s);
}

// The device goes before its pipes close.
PipeTerminal::~PipeTerminal() {
  device.reset();
}

}  // namespace testing_support
