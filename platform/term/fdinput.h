// The bytes read from an input descriptor and not yet taken: the buffer
// both the terminal and the console stream decode keys from. Each device
// decides when to wait; a read here never blocks longer than read() does
// on a descriptor poll() found readable.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/term/keydecoder.h"

namespace pc {

class FdInput {
 public:
  enum class Read {
    kGot,      // bytes were added
    kNothing,  // none now (interrupted, or it would block): look again
    kEnded,    // the input's end, or an error it will not recover from
  };
  // One read() of what fd holds, appended after the bytes not yet taken.
  Read readFrom(int fd);

  bool empty() const { return pos_ == bytes_.size(); }
  // The next byte (0-255), or -1 when none is waiting; peek leaves it.
  int peek() const { return empty() ? -1 : static_cast<unsigned char>(bytes_[pos_]); }
  int take() { return empty() ? -1 : static_cast<unsigned char>(bytes_[pos_++]); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// The key decoder's bytes from an FdInput: when none is waiting, the
// device's own wait reads more within timeout_ms (false: none came).
class FdInputSource : public ByteSource {
 public:
  FdInputSource(FdInput& input, std::function<bool(int timeout_ms)> wait)
      : input_(input), wait_(std::move(wait)) {}
  int get(int timeout_ms) override {
    if (input_.empty() && !wait_(timeout_ms)) return -1;
    return input_.take();
  }

 private:
  FdInput& input_;
  std::function<bool(int)> wait_;
};

}  // namespace pc
