// The scripted device, for tests: keys come from a script, the clock is a
// fake one that only pauses and waits move, beeps are counted and every
// frame shown is kept. When the program waits for a key the script cannot
// give, ScriptEnded is thrown: no test can hang. It is also the headless
// graphics display: it grants every graphics mode the adapter has (unless
// told there is no display) and keeps the last graphics frame shown, pixels
// readable, ready for platform/window/png.h.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace pc {

struct ScriptEnded {};

class ScriptedDevice : public Device {
 public:
  // A burst: keys that arrive together the next time the program waits with
  // an empty keyboard buffer. Keys of a burst that the program does not read
  // at once stay in the buffer, as keys typed ahead do.
  ScriptedDevice& type(std::initializer_list<Key> burst);
  ScriptedDevice& type(Key k) { return type({k}); }
  // Each character its own burst, as typed one by one at the prompt.
  ScriptedDevice& typeText(std::string_view cp437);
  // Keys already in the keyboard buffer now.
  ScriptedDevice& typeAhead(std::initializer_list<Key> keys);
  // A key that arrives when the clock reaches at_ms (during a pause, say).
  ScriptedDevice& typeAt(uint64_t at_ms, Key k);
  // A burst of one click of the main button on a cell, as a real device
  // makes it: the key the frame last shown names there, within the areas
  // the program set, or nothing at all.
  ScriptedDevice& click(int row, int column);

  int beeps() const { return beeps_; }
  int frames() const { return frames_; }
  // The screen as the user last saw it.
  const TextScreen& lastFrame() const { return last_; }
  bool scriptDone() const { return bursts_.empty() && timed_.empty() && buffer_.empty(); }
  // How often the program read the keyboard buffer empty and had to wait.
  int waits() const { return waits_; }
  // Of those waits, the ones with a time limit: on a real device each wakes
  // the program once a timer tick for as long as no key comes.
  int timedWaits() const { return timedWaits_; }

  // As a machine without a display: every graphics mode fails.
  ScriptedDevice& noDisplay() {
    display_ = false;
    return *this;
  }
  // Whether a graphics mode is on, as the device was last told.
  bool graphicsOn() const { return graphicsOn_; }
  // The graphics screen as the user last saw it (empty before the first).
  const Raster& lastGraphics() const { return lastGraphics_; }
  const ModeInfo& lastMode() const { return lastMode_; }
  const Palette& lastPalette() const { return lastPalette_; }
  int graphicsFrames() const { return graphicsFrames_; }

  void present(const TextScreen& screen) override;
  Key nextKey(int timeout_ms) override;
  void beep() override { ++beeps_; }
  uint64_t nowMs() override { return now_; }
  void sleepMs(int ms) override;
  void setClickAreas(const ClickAreas& areas) override { clickAreas_ = areas; }
  bool openGraphics(const ModeInfo& mode) override;
  void closeGraphics() override { graphicsOn_ = false; }
  void presentGraphics(const GraphicsScreen& screen) override;

 private:
  struct Timed {
    uint64_t at;
    Key key;
  };
  struct Burst {
    std::vector<Key> keys;
    int clickRow = 0, clickColumn = 0;  // a click instead of keys when clickRow > 0
  };
  void arriveUntil(uint64_t t);

  std::deque<Burst> bursts_;
  std::deque<Timed> timed_;
  std::deque<Key> buffer_;
  TextScreen last_;
  uint64_t now_ = 0;
  int beeps_ = 0;
  int frames_ = 0;
  int waits_ = 0;
  int timedWaits_ = 0;
  bool display_ = true;
  bool graphicsOn_ = false;
  Raster lastGraphics_;
  ModeInfo lastMode_{};
  Palette lastPalette_{};
  int graphicsFrames_ = 0;
  ClickAreas clickAreas_;
};

}  // namespace pc
