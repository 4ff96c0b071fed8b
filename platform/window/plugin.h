// The window plug-in: the SDL window device built as a shared object of its
// own (lib/navo-toolkit/navo-window.so beside the modules), so that a
// program in a terminal never maps SDL2, libpng or the display libraries.
// platform/run/windowed.cpp loads it with dlopen only when a window is
// wanted and reaches it through the one table below; nothing else of the
// plug-in is visible.
//
// The plug-in carries a C++ run-time of its own, hidden inside it (as the
// programs do theirs): across the line go only the table, plain C data and
// calls through Device's virtual functions, which both sides compile from
// this tree. Nothing is thrown across, and nothing allocated on one side is
// freed on the other. The ABI number guards against a plug-in left over
// from another build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/device.h"

namespace pc {

inline constexpr uint32_t kWindowPluginAbi = 4;
inline constexpr const char* kWindowPluginFile = "navo-window.so";
inline constexpr const char* kWindowPluginEntry = "navo_window_plugin";

// A device of the plug-in. Closing the window ends the program, which the
// device cannot do by throwing into the caller: it says so here instead,
// and its waits return at once from then on.
class PluginDevice : public Device {
 public:
  virtual bool closedByUser() const = 0;
  // Starts the beep on the sound output and returns true; false, having
  // done nothing, when there is no sound output: the host then rings the
  // terminal's bell where there is one. beep() is soundBeep() alone.
  virtual bool soundBeep() = 0;
};

struct WindowPlugin {
  uint32_t abi;  // kWindowPluginAbi
  // The whole PC screen in a window, text and graphics; the window is
  // mapped at the first frame shown. nullptr, with a one-line reason in
  // why[0..size), when there is no display.
  PluginDevice* (*openWindow)(char* why, size_t size);
  // A window for graphics modes only: openGraphics makes it ready, the
  // first frame of the mode maps it (so a probe of the modes that shows
  // nothing maps nothing), and closeGraphics closes it again. While it is
  // open its waits also take the keys of `beside` (the terminal holding the
  // text screen), which must outlive it. nullptr, with a reason, when there
  // is no display.
  PluginDevice* (*openGraphicsWindow)(Device* beside, char* why, size_t size);
};

}  // namespace pc

// The plug-in's only exported symbol.
extern "C" const pc::WindowPlugin* navo_window_plugin();
