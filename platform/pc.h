// Pc: the Machine of a program that runs on its own, over one device. It
// keeps the text screen as data and shows it through the device whenever the
// program waits (for a key, a pause) or beeps, so a device only ever sees
// whole, settled frames. It emulates one display adapter (vga unless told
// otherwise): a graphics mode is granted when the adapter has it and the
// device can show it; while one is on, the text cells are painted into its
// pixels and the device is shown the graphics screen instead.
#pragma once

#include <memory>

#include "platform/device.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace pc {

class Pc : public Machine {
 public:
  // The device must outlive the Pc. Files default to the host's.
  explicit Pc(Device& device, std::unique_ptr<Files> files = nullptr);
  ~Pc() override;

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  Device& device() { return device_; }
  // The adapter to emulate from now on; set it before the program runs.
  void setAdapter(const Adapter& adapter) { adapter_ = &adapter; }
  const Adapter& adapter() const { return *adapter_; }
  const GraphicsScreen& graphics() const { return graphics_; }
  const DrawEngine& drawState() const { return draw_; }
  // Shows the screen now.
  void present();

  void cls() override;
  void locate(int row, int col) override;
  int cursorRow() override;
  int cursorColumn() override;
  void setColor(uint8_t attr) override;
  uint8_t color() override;
  void print(std::string_view cp437) override;
  void newLine() override;
  void fillToColumn(int col) override;
  void showCursor(bool visible) override;
  void keyLabels(bool on) override;

  Key inkey() override;
  Key getKey() override;
  void flushKeys() override;
  void setClickAreas(const ClickAreas& areas) override { device_.setClickAreas(areas); }

  void beep() override;
  void pause(double seconds) override;

  bool screenMode(int mode) override;
  int pixel(int x, int y) override;
  bool draw(std::string_view commands) override;
  bool readDrawState(DrawState& out) override;

  Files& files() override { return *files_; }

 private:
  Device& device_;
  std::unique_ptr<Files> files_;
  TextScreen screen_;
  GraphicsScreen graphics_{screen_};
  DrawEngine draw_;
  const Adapter* adapter_ = &defaultAdapter();
  uint64_t presented_ = ~uint64_t{0};
  uint64_t presentedGraphics_ = ~uint64_t{0};
};

}  // namespace pc
