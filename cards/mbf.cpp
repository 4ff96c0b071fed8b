/*
 * Converts between doubles and MBF singles by way of an IEEE single, whose exponent byte is 2
 * lower for the same value.
 */
#include "cards/mbf.h"

#include <bit>
#include <cmath>

namespace cards {

std::optional<MbfSingle> encodeMbfSingle(double value) {
  if (std::isnan(value)) return std::nullopt;
  if (std::fabs(value) > 3.4028234663852886e38) return std::nullopt;  // no single for it
  auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
  uint32_t sign = bits >> 31;
  uint32_t exponent = (bits >> 23) & 0xFF;
  uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0) return MbfSingle{0, 0, 0, 0};
  // Exponent 254 would become 256, too large for the byte.
  if (exponent >= 254) return std::nullopt;
  // For 1.0 the IEEE exponent is 127, so the bytes are 00 00 00 81.
  return MbfSingle{static_cast<uint8_t>(fraction & 0xFF),
                   static_cast<uint8_t>((fraction >> 8) & 0xFF),
                   static_cast<uint8_t>((sign << 7) | ((fraction >> 16) & 0x7F)),
                   static_cast<uint8_t>(exponent + 2)};
}

double decodeMbfSingle(const MbfSingle& b) {
  if (b[3] < 3) return 0;
  uint32_t sign = b[2] >> 7;
  uint32_t fraction = (uint32_t{b[2]} & 0x7F) << 16 | uint32_t{b[1]} << 8 | b[0];
  uint32_t exponent = b[3] - 2u;
  return std::bit_cast<float>(sign << 31 | exponent << 23 | fraction);
}

}  // namespace cards
