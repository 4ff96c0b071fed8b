#include "platform/pc.h"

#include <cmath>

namespace pc {

// The graphics screen listens to the text cells only while a graphics mode
// is on: in text mode its hook would run for every character written.
Pc::Pc(Device& device, std::unique_ptr<Files> files)
    : device_(device), files_(files ? std::move(files) : std::make_unique<HostFiles>()) {}

Pc::~Pc() {
  screen_.setListener(nullptr);
}

void Pc::present() {
  if (graphics_.on()) {
    if (presentedGraphics_ == graphics_.generation()) return;
    device_.presentGraphics(graphics_);
    presentedGraphics_ = graphics_.generation();
    return;
  }
  if (presented_ == screen_.generation()) return;
  device_.present(screen_);
  presented_ = screen_.generation();
}

void Pc::cls() {
  if (!graphics_.on()) device_.beforeClear(screen_);
  screen_.clear();
}
void Pc::locate(int row, int col) {
  screen_.setCursor(row, col);
}
int Pc::cursorRow() {
  return screen_.cursorRow();
}
int Pc::cursorColumn() {
  return screen_.cursorColumn();
}
void Pc::setColor(uint8_t a) {
  screen_.setColor(a);
}
uint8_t Pc::color() {
  return screen_.color();
}
void Pc::print(std::string_view s) {
  screen_.write(s);
}
void Pc::newLine() {
  if (screen_.newLineScrolls() && !graphics_.on()) device_.beforeScroll(screen_);
  screen_.newLine();
}
void Pc::fillToColumn(int col) {
  if (screen_.fillTakesNewLine(col) && screen_.newLineScrolls() && !graphics_.on())
    device_.beforeScroll(screen_);
  screen_.fillToColumn(col);
}

void Pc::showCursor(bool v) {
  screen_.setCursorVisible(v);
}

void Pc::keyLabels(bool) {}

Key Pc::inkey() {
  present();
  return device_.nextKey(kTickMs);
}

Key Pc::getKey() {
  present();
  for (;;) {
    Key k = device_.nextKey(-1);
    if (!k.none()) return k;
  }
}

void Pc::flushKeys() {
  while (!device_.nextKey(0).none()) {
  }
}

void Pc::beep() {
  present();
  device_.beep();
}

void Pc::pause(double seconds) {
  present();
  if (seconds <= 0) return;
  // Whole timer ticks, as the PC's clock counts them.
  long ticks = std::lround(seconds * kTicksPerSecond);
  if (ticks < 1) ticks = 1;
  device_.sleepMs(static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond)));
}

bool Pc::screenMode(int mode) {
  if (mode == 0) {
    if (graphics_.on()) {
      graphics_.selectText();
      screen_.setListener(nullptr);
      device_.closeGraphics();
      presented_ = ~uint64_t{0};  // the device shows text again: all of it
    } else {
      device_.beforeClear(screen_);
    }
    screen_.setColumns(80);
    return true;
  }
  std::optional<ModeInfo> info = grantedMode(*adapter_, mode);
  if (!info || !device_.openGraphics(*info)) return false;
  // The text device is about to lose the text screen to the graphics one.
  if (!graphics_.on()) device_.beforeClear(screen_);
  graphics_.select(*info);
  screen_.setListener(&graphics_);
  screen_.setColumns(info->textColumns);  // clears the text cells and so the pixels
  draw_.modeSelected(*info);
  return true;
}

int Pc::pixel(int x, int y) {
  return graphics_.on() ? graphics_.raster().get(x, y) : -1;
}

bool Pc::draw(std::string_view commands) {
  if (!graphics_.on()) return false;
  bool ok = draw_.draw(commands, graphics_.raster());
  graphics_.touch();
  // On the PC a drawing shows as it is made: an animation of DRAW calls
  // without pauses must be seen, not only its last frame.
  present();
  return ok;
}

bool Pc::readDrawState(DrawState& out) {
  if (!graphics_.on()) return false;
  out = draw_.state();
  return true;
}

}  // namespace pc
