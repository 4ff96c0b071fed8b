/*
 * Steps one position round a fixed ring, wrapping between 200 and 1.
 */
#include "viewer/history.h"

namespace viewer {

void History::record(int16_t card) {
  if (++position_ > kEntries) position_ = 1;
  entries_[static_cast<size_t>(position_ - 1)] = card;
}

int16_t History::moveTo(int q) {
  int16_t card = entry(q);
  if (card != 0) position_ = q;
  return card;
}

// Before any record, position 0 tries entry 200, still empty, and stays.
int16_t History::back() {
  return moveTo(position_ - 1 < 1 ? kEntries : position_ - 1);
}

int16_t History::forward() {
  return moveTo(position_ + 1 > kEntries ? 1 : position_ + 1);
}

}  // namespace viewer
