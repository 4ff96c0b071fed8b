/*
 * Stands in for a PC in tests: text goes to a Pc, while pictures are drawn by a DRAW engine on a
 * raster held here. Granting a mode sets mode_, the raster and the engine together, and drawing is
 * refused while mode_ is empty. Text changes come back through the screen listener and blank the
 * pixels under them.
 */
#include "tests/drawdemo/graphics_rig.h"

#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

// The modes of the PC's adapters: mode, pixels, colours, DRAW's aspect
// factor, text columns.
const pc::ModeInfo kMode1{1, 320, 200, 4, 5.0 / 6.0, 40};
const pc::ModeInfo kMode2{2, 640, 200, 2, 5.0 / 12.0, 80};
const pc::ModeInfo kMode2Hercules{2, 720, 348, 2, 0.75, 80};
const pc::ModeInfo kMode7{7, 320, 200, 16, 5.0 / 6.0, 40};
const pc::ModeInfo kMode8{8, 640, 200, 16, 5.0 / 12.0, 80};
const pc::ModeInfo kMode9{9, 640, 350, 16, 0.73, 80};
const pc::ModeInfo kMode10{10, 640, 350, 4, 0.7933, 80};
const pc::ModeInfo kMode11{11, 640, 480, 2, 1.0, 80};
const pc::ModeInfo kMode12{12, 640, 480, 16, 1.0, 80};

std::vector<pc::ModeInfo> adapterModes(std::string_view name) {
  if (name == "vga") return {kMode1, kMode2, kMode7, kMode8, kMode9, kMode11, kMode12};
  if (name == "ega") return {kMode1, kMode2, kMode7, kMode8, kMode9};
  if (name == "ega-mono") return {kMode10};
  if (name == "cga") return {kMode1, kMode2};
  if (name == "hercules") return {kMode2Hercules};
  if (name == "mda") return {};
  throw std::invalid_argument("no adapter " + std::string(name));
}

}  // namespace

GraphicsRig::GraphicsRig(std::string_view adapter) : GraphicsRig(adapterModes(adapter)) {}

GraphicsRig::GraphicsRig(std::vector<pc::ModeInfo> modes) : modes_(std::move(modes)) {
  pc_.screen().setListener(this);
}

// The list holds the colour form of mode 2; `hercules` swaps in the other and changes nothing for
// the remaining modes.
pc::ModeInfo modeFacts(int mode, bool hercules) {
  for (const pc::ModeInfo& m : {kMode1, kMode2, kMode7, kMode8, kMode9, kMode10, kMode11, kMode12})
    if (m.mode == mode) return hercules && mode == 2 ? kMode2Hercules : m;
  throw std::invalid_argument("no mode " + std::to_string(mode));
}

// Detaches because pc_ is destroyed after this body and would still point to the rig.
GraphicsRig::~GraphicsRig() {
  pc_.screen().setListener(nullptr);
}

bool GraphicsRig::screenMode(int mode) {
  asked_.push_back(mode);
  if (mode == 0) {
    mode_.reset();
    raster_ = pc::Raster();
    pc_.screenMode(0);
    return true;
  }
  for (const pc::ModeInfo& m : modes_) {
    if (m.mode != mode) continue;
    mode_ = m;
    raster_ = pc::Raster(m.width, m.height);
    pc_.screen().setColumns(m.textColumns);
    draw_.modeSelected(m);
    return true;
  }
  // A refused mode leaves the current mode, raster and engine as they were.
  return false;
}

bool GraphicsRig::draw(std::string_view commands) {
  ++drawCalls_;
  return mode_ && draw_.draw(commands, raster_);
}

void GraphicsRig::cellChanged(int row, int col) {
  if (!mode_) return;
  // Mode 9 gives 8 by 14 pixels, so row 2, column 3 covers x 16 to 23, y 14 to 27. Hercules rounds
  // 348 / 25 down to 13, leaving the bottom 23 lines outside any cell.
  const int w = mode_->width / mode_->textColumns, h = mode_->height / 25;
  for (int y = (row - 1) * h; y < row * h; ++y)
    for (int x = (col - 1) * w; x < col * w; ++x) raster_.set(x, y, 0);
}

void GraphicsRig::screenCleared() {
  if (mode_) raster_.fill(0);
}

uint64_t pixelHash(const pc::Raster& r) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  // Mixing in the size tells apart rasters whose pixels run in the same sequence but wrap at
  // another width.
  mix(static_cast<uint64_t>(r.width()));
  mix(static_cast<uint64_t>(r.height()));
  for (uint8_t p : r.pixels()) mix(p);
  return h;
}

}  // namespace testing_support
