/*
 * Converts index records between their 6 bytes and memory, parses the number of a marker line and
 * reads fixed-size records by number. An index lookup runs through readIndexRecord, which has
 * readRecord fetch the bytes and IndexRecord::fromBytes unpack them.
 */
#include "cards/cardfile.h"

#include <cmath>
#include <cstring>

namespace cards {

IndexRecord IndexRecord::fromBytes(const uint8_t* b) {
  IndexRecord r;
  std::memcpy(r.start.data(), b, 4);
  // The length is signed: bytes FF 7F give 32767, FF FF give -1.
  r.length = static_cast<int16_t>(static_cast<uint16_t>(b[4] | b[5] << 8));
  return r;
}

void IndexRecord::toBytes(uint8_t* b) const {
  std::memcpy(b, start.data(), 4);
  auto u = static_cast<uint16_t>(length);
  b[4] = static_cast<uint8_t>(u & 0xFF);
  b[5] = static_cast<uint8_t>(u >> 8);
}

long markerNumber(std::string_view line) {
  size_t i = 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  double value = 0;
  bool digits = false;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    // Further digits are dropped once the value reaches 1e12, so a long run cannot grow to
    // infinity; the clamp to 1e9 applies anyway.
    if (value < 1e12) value = value * 10 + (line[i] - '0');
    digits = true;
  }
  if (i < line.size() && line[i] == '.') {
    double scale = 0.1;
    for (++i; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      value += (line[i] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return 0;
  // Rounding comes before the sign, so "@-2.5" gives -3.
  double rounded = std::floor(value + 0.5);
  if (rounded > 1e9) rounded = 1e9;
  return static_cast<long>(negative ? -rounded : rounded);
}

bool readRecord(pc::File& file, int64_t r, int size, uint8_t* out) {
  if (r < 1 || size <= 0) return false;
  // Zeroed first, so whatever a short read leaves untouched stays zero.
  std::memset(out, 0, static_cast<size_t>(size));
  int64_t got = file.readAt(static_cast<uint64_t>(r - 1) * static_cast<uint64_t>(size), out,
                            static_cast<size_t>(size));
  return got >= 0;
}

bool readIndexRecord(pc::File& index, int64_t n, IndexRecord& out) {
  uint8_t b[kIndexRecordSize];
  if (!readRecord(index, n, kIndexRecordSize, b)) return false;
  out = IndexRecord::fromBytes(b);
  return true;
}

}  // namespace cards
