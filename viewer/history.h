// The cards seen, as a ring of 200 entries that is never cleared. record()
// moves on one entry and writes there, leaving later entries for Tab; back()
// and forward() only move the position, and refuse (false) an empty entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace viewer {

class History {
 public:
  static constexpr int kEntries = 200;

  void record(int16_t card);
  // The card of the entry moved to, or 0 (nothing moved) on an empty entry.
  int16_t back();
  int16_t forward();

  int position() const { return position_; }
  // Entry i, from 1.
  int16_t entry(int i) const { return entries_[static_cast<size_t>(i - 1)]; }

 private:
  int16_t moveTo(int q);

  std::array<int16_t, kEntries> entries_{};
  int position_ = 0;  // 0 only before the first record
};

}  // namespace viewer
