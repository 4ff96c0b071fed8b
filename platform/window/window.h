// The window device (SDL2): a VGA-like screen of its own. Text mode 0 is
// 80 x 25 cells of the 8 x 16 font in the 16 PC colours; each graphics mode
// is shown at its own resolution, scaled up by a whole factor with the PC's
// aspect (a 640 x 200 mode with doubled rows), in a resizable window. Keys
// arrive as PC codes, the beep is an 800 Hz square wave of a quarter second
// that never delays the program, F12 writes a PNG of the screen at its own
// resolution into the current folder, and waiting for a key blocks in SDL
// (no CPU is used).
//
// Closing the window ends the program: the device throws ProgramExit{0}
// from the wait it is in, so the runner restores everything as after the
// program's own exit key.
//
// Only the programs that link platform_window get SDL. Linking it is all a
// program does: the library registers the two devices below with
// setWindowDevices (program.h) as the program starts, and runProgram's
// device choice then offers the window.
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"

namespace pc {

// The whole PC screen in a window, text and graphics. nullptr, with a
// one-line reason in *why, when there is no display (no X11 or Wayland).
std::unique_ptr<Device> openWindow(std::string* why);

// Text stays on `text` (the terminal, a stream); selecting a graphics mode
// opens a window and mode 0 closes it again, as on a PC with two displays.
// Without a display every graphics mode fails, as on a text-only adapter.
std::unique_ptr<Device> withGraphicsWindow(std::unique_ptr<Device> text);

// Registers the two devices above with setWindowDevices; done on its own
// at start, kept for programs that build their device choice by hand.
void enableWindow();

}  // namespace pc
