// A short fingerprint of a picture, for the drawdemo tests.
#pragma once

#include <cstdint>

#include "platform/raster.h"

namespace drawdemo_test {

// FNV-1a of the size and every pixel.
inline uint64_t pixelHash(const pc::Raster& r) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(r.width()));
  mix(static_cast<uint64_t>(r.height()));
  for (uint8_t p : r.pixels()) mix(p);
  return h;
}

}  // namespace drawdemo_test
