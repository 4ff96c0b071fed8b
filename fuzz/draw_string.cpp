// DRAW strings come from programs and modules written by anyone, and from
// the workbench's keyboard. The first byte picks the mode, among all that
// the adapters grant; the rest is run twice, the state carried over.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/raster.h"

namespace {

// Every graphics mode some adapter grants, each once, as the platform's
// own table gives them.
const std::vector<pc::ModeInfo>& modes() {
  static const std::vector<pc::ModeInfo> all = [] {
    std::vector<pc::ModeInfo> out;
    for (const char* name : {"vga", "ega", "ega-mono", "cga", "hercules", "mda"}) {
      const pc::Adapter* a = pc::findAdapter(name);
      if (!a) continue;
      for (int m = 1; m <= 15; ++m) {
        auto mode = pc::grantedMode(*a, m);
        if (!mode) continue;
        bool seen = false;
        for (const pc::ModeInfo& o : out)
          seen |= o.mode == mode->mode && o.width == mode->width && o.height == mode->height &&
                  o.colors == mode->colors;
        if (!seen) out.push_back(*mode);
      }
    }
    if (out.empty()) std::abort();
    return out;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const pc::ModeInfo& mode = modes()[data[0] % modes().size()];
  std::string_view commands(reinterpret_cast<const char*>(data + 1), size - 1);
  pc::Raster raster(mode.width, mode.height);
  pc::DrawEngine engine;
  engine.modeSelected(mode);
  for (int pass = 0; pass < 2; ++pass) {
    const bool ok = engine.draw(commands, raster);
    // A failure names a command inside the string; a success none.
    const pc::DrawState st = engine.state();
    if (ok != (st.failedAt == pc::DrawState::kRanToEnd)) std::abort();
    if (!ok && st.failedAt >= commands.size()) std::abort();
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
