// Microsoft Binary Format single-precision reals, the form in which the card
// index stores each card's start offset. Byte 3 is the exponent (0 = the
// value 0), bit 7 of byte 2 the sign, the rest the 23-bit fraction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace cards {

using MbfSingle = std::array<uint8_t, 4>;

// nullopt when the value is too large for the format (overflow). Zero and
// values too small for a normal single give four zero bytes.
std::optional<MbfSingle> encodeMbfSingle(double value);
// An exponent byte below 3 gives 0.
double decodeMbfSingle(const MbfSingle& bytes);

}  // namespace cards
