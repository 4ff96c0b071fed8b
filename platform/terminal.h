// The terminal device: the PC screen drawn with ECMA-48/xterm sequences on
// /dev/tty, keys decoded from the bytes terminals send. Standard input and
// output stay free for redirection.
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"

namespace pc {

// A full-screen device on the alternate screen. nullptr, with a one-line
// reason in *why, when there is no controlling terminal.
std::unique_ptr<Device> openTerminal(std::string* why);

}  // namespace pc
