// A device is what stands in for the PC's display, keyboard and speaker:
// a terminal, a window, a test script, or a plain output stream. The Pc
// (machine.h) drives one; program logic never sees it.
#pragma once

#include <cstdint>

#include "platform/clicks.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace pc {

class Device {
 public:
  virtual ~Device() = default;

  // Brings what the user sees up to date with the text screen.
  virtual void present(const TextScreen& screen) = 0;
  // The next key from the keyboard buffer, waiting at most timeout_ms for one
  // (-1: no limit, 0: only what is already waiting). Key{} when none came.
  // Waiting blocks in the device; it never spins.
  virtual Key nextKey(int timeout_ms) = 0;
  // Starts the beep and returns at once.
  virtual void beep() = 0;
  // A monotonic clock in milliseconds (a fake one under test).
  virtual uint64_t nowMs() = 0;
  // Waits; keys typed meanwhile stay in the keyboard buffer.
  virtual void sleepMs(int ms) = 0;
  // For a device that waits on this one beside events of its own (the
  // window beside a terminal): the descriptors to poll for reading once
  // nextKey(0) has come back with nothing; when one turns readable,
  // nextKey(0) may have a key. Gives how many it put in fds (0: nothing more
  // will come from here), or -1 when it cannot be waited on so just now and
  // must be asked again within a timer tick.
  virtual int waitFds(int (&fds)[2]) {
    (void)fds;
    return -1;
  }
  // From now on a click of the mouse's main button on a key's name within
  // these areas of the text screen shown comes from nextKey as that key
  // (clickedKey, clicks.h); any other click is nothing. None at first. A
  // device without a mouse, or whose mouse is off, ignores them.
  virtual void setClickAreas(const ClickAreas& /*areas*/) {}
  // Leaves the display as it was found. Idempotent; also run on abnormal exits.
  virtual void restore() {}
  // The text screen is about to lose what it shows: its top row scrolls
  // away (a new line on the last row) or it is cleared. A device that keeps
  // what was written, as a console log does, reads the screen now.
  virtual void beforeScroll(const TextScreen& /*screen*/) {}
  virtual void beforeClear(const TextScreen& /*screen*/) {}

  // --- Graphics. The defaults are those of a text-only display, on which
  // every graphics mode fails.
  // A graphics mode is about to be selected: make ready to show it (a window
  // opens or takes the mode's size). False when it cannot be shown (no
  // display): the selection then fails and nothing changes.
  virtual bool openGraphics(const ModeInfo& /*mode*/) { return false; }
  // Text mode 0 is back: present(TextScreen) shows the screen again.
  virtual void closeGraphics() {}
  // While a graphics mode is on, takes the place of present(TextScreen).
  virtual void presentGraphics(const GraphicsScreen& /*screen*/) {}
};

// A display nobody looks at, with no keys: for a Pc whose cells are read, not
// shown (the authoring tools, the viewers' --print and --find). Nothing may
// wait for a key on it.
class NullDevice : public Device {
 public:
  void present(const TextScreen&) override {}
  Key nextKey(int) override { return {}; }
  void beep() override {}
  uint64_t nowMs() override { return 0; }
  void sleepMs(int) override {}
};

}  // namespace pc
