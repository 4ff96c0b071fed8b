// The window plug-in: the SDL window device built as a shared object of its
// own (lib/navo-toolkit/navo-window.so beside the modules), so that a
// program in a terminal never maps SDL2, libpng or the display libraries.
// platform/run/windowed.cpp loads it with dlopen only when a window is
// wanted and reaches it through the one table below; nothing else of the
// plug-in is visible.
//
// Both sides are built from this tree with the same compiler, so the table
// passes C++ objects (Device, std::string): the ABI number only guards
// against a plug-in left over from another build.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"

namespace pc {

inline constexpr uint32_t kWindowPluginAbi = 1;
inline constexpr const char* kWindowPluginFile = "navo-window.so";
inline constexpr const char* kWindowPluginEntry = "navo_window_plugin";

struct WindowPlugin {
  uint32_t abi;  // kWindowPluginAbi
  // The whole PC screen in a window, text and graphics, open at once.
  // nullptr, with a one-line reason in *why, when there is no display.
  Device* (*openWindow)(std::string* why);
  // A window for graphics modes only: openGraphics opens it and
  // closeGraphics closes it again. While it is open its waits also take the
  // keys of `beside` (the terminal holding the text screen), which must
  // outlive it, and a beep that finds no sound card goes there. nullptr,
  // with a reason, when there is no display.
  Device* (*openGraphicsWindow)(Device* beside, std::string* why);
};

}  // namespace pc

// The plug-in's only exported symbol.
extern "C" const pc::WindowPlugin* navo_window_plugin();
