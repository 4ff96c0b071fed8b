/*
 * Checks how card marker lines are read and how six-byte index records are turned into offsets and
 * lengths, first from bytes in memory and then from a file by record number.
 */
#include "cards/cardfile.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

// Fractions round to the nearest whole, halves away from zero (2.5 gives 3, -2.5 gives -3). Text
// after the number is ignored, no number gives 0, and a huge one stops at 1000000000.
TEST(MarkerNumber, Forms) {
  struct Case {
    const char* line;
    long number;
  } cases[] = {
      {"@ 68", 68},  {"@12", 12},  {"@ 12 words", 12}, {"@\t12", 12},
      {"@", 0},      {"@ 0", 0},   {"@ abc", 0},       {"@ -3", -3},
      {"@ +4", 4},   {"@ 2.5", 3}, {"@ 2.4", 2},       {"@ -2.5", -3},
      {"@ 12x", 12}, {"@ .6", 1},  {"@ - 3", 0},       {"@ 99999999999999", 1000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(cards::markerNumber(c.line), c.number) << c.line;
}

TEST(MarkerLine, OnlyAnAtInTheFirstColumn) {
  EXPECT_TRUE(cards::isMarkerLine("@ 1"));
  EXPECT_TRUE(cards::isMarkerLine("@"));
  EXPECT_FALSE(cards::isMarkerLine(" @ 1"));
  EXPECT_FALSE(cards::isMarkerLine(""));
}

// Four bytes of MBF offset come first, then a signed 16-bit length, low byte first: 10 00 is 16,
// FE FF is -2.
TEST(IndexRecord, BytesBothWays) {
  const uint8_t six[6] = {0x00, 0x00, 0x20, 0x83, 0x10, 0x00};
  auto r = cards::IndexRecord::fromBytes(six);
  EXPECT_EQ(r.startOffset(), 5);
  EXPECT_EQ(r.length, 16);
  uint8_t out[6];
  r.length = 32767;
  r.toBytes(out);
  EXPECT_EQ(out[4], 0xFF);
  EXPECT_EQ(out[5], 0x7F);
  const uint8_t neg[6] = {0, 0, 0, 0, 0xFE, 0xFF};
  EXPECT_EQ(cards::IndexRecord::fromBytes(neg).length, -2);
}

TEST(Records, BytesPastTheEndReadAsZero) {
  testing_support::TempDir d;
  // Three records, the last cut short by its final byte.
  std::string bytes("\x00\x00\x20\x83\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x50\x85\x07", 17);
  d.write("P.IND", bytes);
  testing_support::InDir in(d.path());
  pc::HostFiles files;
  auto f = files.open("P.IND", pc::OpenMode::kRead);
  ASSERT_TRUE(f);
  cards::IndexRecord r;
  // Seventeen bytes leave record 3 without its last one; read as zero, it makes the length 07 00,
  // that is 7.
  ASSERT_TRUE(cards::readIndexRecord(*f, 3, r));
  EXPECT_EQ(r.startOffset(), 26);
  EXPECT_EQ(r.length, 7);
  ASSERT_TRUE(cards::readIndexRecord(*f, 9, r));
  EXPECT_EQ(r.startOffset(), 0);
  // Records count from 1, so 0 and below are refused, whereas record 9, wholly past the end,
  // succeeds as zeros.
  EXPECT_FALSE(cards::readIndexRecord(*f, 0, r));
  EXPECT_FALSE(cards::readIndexRecord(*f, -1, r));
}

}  // namespace
