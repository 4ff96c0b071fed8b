// GraphicsRig: a Machine for the drawdemo and Grafind tests while pc::Pc
// grants no graphics mode yet. Text and keys go to a Pc over a scripted
// device; graphics are the DRAW engine on a raster of the adapter's modes.
// A text cell written on the graphics screen repaints its pixels in the
// background colour (no glyphs: the tests look at the drawing, and at the
// text through the text screen). To be replaced by the Pc itself once it
// shows graphics.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/draw.h"
#include "platform/pc.h"
#include "platform/raster.h"
#include "platform/scripted.h"

namespace testing_support {

class GraphicsRig : public pc::Machine, private pc::ScreenListener {
 public:
  // vga, ega, ega-mono, cga, hercules or mda.
  explicit GraphicsRig(std::string_view adapter);
  // An adapter of one's own: exactly these modes.
  explicit GraphicsRig(std::vector<pc::ModeInfo> modes);
  ~GraphicsRig() override;

  pc::ScriptedDevice& device() { return device_; }
  const pc::TextScreen& screen() const { return pc_.screen(); }
  // The graphics mode on (0: text) and its pixels.
  int mode() const { return mode_ ? mode_->mode : 0; }
  const pc::Raster& raster() const { return raster_; }
  const pc::DrawEngine& drawState() const { return draw_; }
  // Every mode number selection asked for, in order, granted or not.
  const std::vector<int>& modesAsked() const { return asked_; }
  int drawCalls() const { return drawCalls_; }

  void cls() override { pc_.cls(); }
  void locate(int row, int col) override { pc_.locate(row, col); }
  int cursorRow() override { return pc_.cursorRow(); }
  int cursorColumn() override { return pc_.cursorColumn(); }
  void setColor(uint8_t a) override { pc_.setColor(a); }
  uint8_t color() override { return pc_.color(); }
  void print(std::string_view s) override { pc_.print(s); }
  void newLine() override { pc_.newLine(); }
  void fillToColumn(int col) override { pc_.fillToColumn(col); }
  void showCursor(bool v) override { pc_.showCursor(v); }
  void keyLabels(bool on) override { pc_.keyLabels(on); }
  pc::Key inkey() override { return pc_.inkey(); }
  pc::Key getKey() override { return pc_.getKey(); }
  void flushKeys() override { pc_.flushKeys(); }
  void beep() override { pc_.beep(); }
  void pause(double s) override { pc_.pause(s); }
  bool screenMode(int mode) override;
  int pixel(int x, int y) override { return mode_ ? raster_.get(x, y) : -1; }
  bool draw(std::string_view commands) override;
  pc::Files& files() override { return pc_.files(); }

 private:
  void cellChanged(int row, int col) override;
  void screenCleared() override;

  pc::ScriptedDevice device_;
  pc::Pc pc_{device_};
  std::vector<pc::ModeInfo> modes_;  // what the adapter grants
  std::optional<pc::ModeInfo> mode_;
  pc::Raster raster_;
  pc::DrawEngine draw_;
  std::vector<int> asked_;
  int drawCalls_ = 0;
};

// The facts of a PC mode (mode 2 as on a colour adapter unless `hercules`).
pc::ModeInfo modeFacts(int mode, bool hercules = false);

// FNV-1a of the pixels with the raster's size: a short fingerprint of a
// whole picture for golden files.
uint64_t pixelHash(const pc::Raster& r);

}  // namespace testing_support
