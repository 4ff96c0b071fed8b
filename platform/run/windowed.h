// The window, for the programs that offer one: the SDL device lives in the
// window plug-in (platform/window/plugin.h), loaded on first use, so a
// program that never opens a window never maps SDL2. Linking the object
// library platform_windowed registers the two devices below with
// setWindowDevices (program.h), and runProgram's device choice offers them.
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"

namespace pc {

// The whole PC screen in a window, text and graphics. A console tool
// (fullScreen false) shows its cursor where the text goes on, as a
// terminal does. Without a sound output the beep rings the bell of the
// terminal the program was started from, if any. nullptr, with a one-line
// reason in *why, when there is no display or no plug-in.
std::unique_ptr<Device> openWindow(bool fullScreen, std::string* why);

// Text stays on `text` (the terminal, a stream); selecting a graphics mode
// opens a window and mode 0 closes it again, as on a PC with two displays.
// While the window shows a picture, a full-screen terminal says in one line
// where the picture is. The plug-in is loaded at the first graphics mode;
// without it, or without a display, every graphics mode fails, as on a
// text-only adapter.
std::unique_ptr<Device> withGraphicsWindow(std::unique_ptr<Device> text, bool fullScreen);

}  // namespace pc
