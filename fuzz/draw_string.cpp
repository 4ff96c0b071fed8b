// DRAW strings come from programs and modules written by anyone. The first
// byte picks the mode; the rest is run twice, the state carried over.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/draw.h"
#include "platform/raster.h"

namespace {
const pc::ModeInfo kModes[] = {
    {1, 320, 200, 4, 5.0 / 6.0, 40}, {2, 640, 200, 2, 5.0 / 12.0, 80}, {9, 640, 350, 16, 0.73, 80},
    {10, 640, 350, 4, 0.7933, 80},   {2, 720, 348, 2, 0.75, 80},       {12, 640, 480, 16, 1.0, 80},
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const pc::ModeInfo& mode = kModes[data[0] % std::size(kModes)];
  std::string_view commands(reinterpret_cast<const char*>(data + 1), size - 1);
  pc::Raster raster(mode.width, mode.height);
  pc::DrawEngine engine;
  engine.modeSelected(mode);
  for (int pass = 0; pass < 2; ++pass) {
    engine.draw(commands, raster);
    // Whatever the string, the state stays within what the commands allow.
    pc::DrawEngine::Point p = engine.point();
    if (p.x < -32768 || p.x > 32768 || p.y < -32768 || p.y > 32768) std::abort();
    if (engine.color() < 0 || engine.color() >= mode.colors) std::abort();
    if (engine.scale() < 1 || engine.scale() > 255) std::abort();
    if (engine.angle() < -360 || engine.angle() > 360) std::abort();
  }
  for (uint8_t px : raster.pixels())
    if (px >= mode.colors) std::abort();
  return 0;
}
