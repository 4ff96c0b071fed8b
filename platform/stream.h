// The stream device, for console tools: what the program writes goes into
// the terminal's normal scrolling screen (or a pipe, as plain lines) and
// stays there after it ends; keys come from the terminal, or from standard
// input when that is not one.
#pragma once

#include <memory>

#include "platform/device.h"

namespace pc {

std::unique_ptr<Device> openStream();

}  // namespace pc
