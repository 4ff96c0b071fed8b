// Pipes standing in for a terminal, so a device can be run and read back
// without /dev/tty: what the device writes comes back from take(), keys
// are typed into its input with typeBytes(). A failing pipe call aborts:
// the test machine itself is broken then.
#pragma once

#include <memory>
#include <string>

#include "platform/term/terminal.h"

namespace testing_support {

class DevicePipes {
 public:
  DevicePipes();
  ~DevicePipes();
  DevicePipes(const DevicePipes&) = delete;
  DevicePipes& operator=(const DevicePipes&) = delete;

  int deviceIn() const { return in_[0]; }
  int deviceOut() const { return out_[1]; }
  // Everything written since the last call.
  std::string take();
  void typeBytes(const std::string& bytes);
  // No more keys: the device's next read meets the end of its input.
  void closeKeyboard();

 private:
  int out_[2] = {-1, -1};
  int in_[2] = {-1, -1};
};

// A terminal device of the given size on DevicePipes, signals left alone.
class PipeTerminal : public DevicePipes {
 public:
  explicit PipeTerminal(int rows = 25, int columns = 80, bool alternate = true,
                        const std::string& codeset = "UTF-8", bool mouse = false);
  ~PipeTerminal();

  std::unique_ptr<pc::TerminalDevice> device;
};

}  // namespace testing_support
