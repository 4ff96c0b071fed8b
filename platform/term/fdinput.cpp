/*
 * Moves at most 512 bytes per call from a descriptor into the key buffer.
 */
#include "platform/term/fdinput.h"

#include <errno.h>
#include <unistd.h>

namespace pc {

FdInput::Read FdInput::readFrom(int fd) {
  char buf[512];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  if (got > 0) {
    if (empty()) {  // everything taken: start the buffer afresh
      bytes_.clear();
      pos_ = 0;
    }
    bytes_.append(buf, static_cast<size_t>(got));
    return Read::kGot;
  }
  // A read of 0 is end of input; errno counts only below 0.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Read::kNothing;
  return Read::kEnded;
}

}  // namespace pc
