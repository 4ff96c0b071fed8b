// Marker lines come from card text files written by anyone.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/cardfile.h"
#include "cards/mbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  long n = cards::markerNumber("@" + line);
  if (n > 1000000000L || n < -1000000000L) std::abort();
  if (size >= 4) {
    cards::MbfSingle b{data[0], data[1], data[2], data[3]};
    double v = cards::decodeMbfSingle(b);
    auto back = cards::encodeMbfSingle(v);
    // Values are compared, not the four bytes, so a number may come back as another byte pattern
    // that decodes the same; a value of 0 is exempt from the round trip.
    if (v != 0 && (!back || cards::decodeMbfSingle(*back) != v)) std::abort();
  }
  return 0;
}
