// The card files as both sides read and write them. A card text file holds
// every card after a marker line ("@" and the card number); its index holds
// one 6-byte IndexRecord per card number: the start offset as an MBF single
// and the length as a 16-bit little-endian integer. Record n describes card
// n; a record of zeros, or one past the end, is an absent card.
#pragma once

#include <cstdint>
#include <string_view>

#include "cards/mbf.h"
#include "platform/files.h"

namespace cards {

constexpr int kIndexRecordSize = 6;
constexpr int kTextRecordSize = 80;
constexpr char kCtrlZ = 26;

struct IndexRecord {
  MbfSingle start{};
  int16_t length = 0;

  static IndexRecord fromBytes(const uint8_t* six);
  void toBytes(uint8_t* six) const;
  double startOffset() const { return decodeMbfSingle(start); }
};

// True when the line is a marker line: its first character is "@".
inline bool isMarkerLine(std::string_view line) {
  return !line.empty() && line[0] == '@';
}

// The number of a marker line: after the "@", blanks and tabs are skipped,
// then an optional sign, digits and an optional fraction, rounded to the
// nearest integer (halves away from zero). Anything else gives 0. Values
// beyond +-1e9 are clamped there.
long markerNumber(std::string_view line);

// Reads record r (from 1) of `size` bytes; bytes past the end of the file
// read as zero. False when r < 1 or the file cannot be read.
bool readRecord(pc::File& file, int64_t r, int size, uint8_t* out);

// Record n of an index file; false as readRecord.
bool readIndexRecord(pc::File& index, int64_t n, IndexRecord& out);

}  // namespace cards
