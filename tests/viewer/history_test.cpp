// The ring of the cards seen.
#include "viewer/history.h"

#include <gtest/gtest.h>

namespace {

TEST(History, EmptyEntriesRefuseBothWays) {
  viewer::History h;
  h.record(1);
  EXPECT_EQ(h.back(), 0);     // entry 200
  EXPECT_EQ(h.forward(), 0);  // entry 2
  EXPECT_EQ(h.position(), 1);
}

TEST(History, RecordAfterGoingBackKeepsLaterEntries) {
  viewer::History h;
  for (int16_t c : {1, 2, 3, 4}) h.record(c);
  EXPECT_EQ(h.back(), 3);
  EXPECT_EQ(h.back(), 2);
  h.record(7);
  EXPECT_EQ(h.entry(1), 1);
  EXPECT_EQ(h.entry(2), 2);
  EXPECT_EQ(h.entry(3), 7);
  EXPECT_EQ(h.entry(4), 4);
  EXPECT_EQ(h.position(), 3);
  EXPECT_EQ(h.forward(), 4);
  EXPECT_EQ(h.back(), 7);
  EXPECT_EQ(h.back(), 2);
}

TEST(History, TheTwoHundredFirstRecordOverwritesTheFirstEntry) {
  viewer::History h;
  for (int i = 1; i <= 201; ++i) h.record(static_cast<int16_t>(1000 + i));
  EXPECT_EQ(h.position(), 1);
  EXPECT_EQ(h.entry(1), 1201);
  EXPECT_EQ(h.entry(2), 1002);
  EXPECT_EQ(h.back(), 1200);  // entry 200
  EXPECT_EQ(h.position(), 200);
  EXPECT_EQ(h.forward(), 1201);  // round to entry 1
  // A full ring never refuses: 200 steps back come round to the same entry.
  for (int i = 0; i < 200; ++i) ASSERT_NE(h.back(), 0);
  EXPECT_EQ(h.position(), 1);
}

}  // namespace
