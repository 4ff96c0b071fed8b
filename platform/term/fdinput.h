// The bytes read from an input descriptor and not yet taken: the buffer
// both the terminal and the console stream decode keys from. Each device
// decides when to wait; a read here never blocks longer than read() does
// on a descriptor poll() found readable.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace pc
