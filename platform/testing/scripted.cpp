/*
 * Plays a script against a simulated clock. buffer_ holds keys ready to read, timed_ those due at
 * a set time, bursts_ those a wait releases. nextKey() moves keys from the latter two into buffer_
 * and advances now_ rather than sleeping.
 */
#include "platform/testing/scripted.h"

#include <algorithm>

namespace pc {

ScriptedDevice& ScriptedDevice::type(std::initializer_list<Key> burst) {
  bursts_.push_back(Burst{burst});
  return *this;
}

ScriptedDevice& ScriptedDevice::click(int row, int column) {
  bursts_.push_back(Burst{{}, row, column});
  return *this;
}

ScriptedDevice& ScriptedDevice::typeText(std::string_view s) {
  for (char c : s) bursts_.push_back(Burst{{Key::character(static_cast<uint8_t>(c))}});
  return *this;
}

ScriptedDevice& ScriptedDevice::typeAhead(std::initializer_list<Key> keys) {
  buffer_.insert(buffer_.end(), keys.begin(), keys.end());
  return *this;
}

ScriptedDevice& ScriptedDevice::typeAt(uint64_t at_ms, Key k) {
  // Keeps timed_ sorted, as arriveUntil() looks only at the front. Equal times stay in call order:
  // with keys at 10 and 20, another for 10 goes between them.
  auto it = std::upper_bound(timed_.begin(), timed_.end(), at_ms,
                             [](uint64_t t, const Timed& x) { return t < x.at; });
  timed_.insert(it, Timed{at_ms, k});
  return *this;
}

void ScriptedDevice::present(const TextScreen& screen) {
  last_ = screen;
  ++frames_;
}

void ScriptedDevice::arriveUntil(uint64_t t) {
  while (!timed_.empty() && timed_.front().at <= t) {
    buffer_.push_back(timed_.front().key);
    timed_.pop_front();
  }
}

Key ScriptedDevice::nextKey(int timeout_ms) {
  arriveUntil(now_);
  if (buffer_.empty() && timeout_ms != 0) {
    ++waits_;
    if (timeout_ms > 0) ++timedWaits_;
    uint64_t limit = timeout_ms < 0 ? UINT64_MAX : now_ + static_cast<uint64_t>(timeout_ms);
    // A burst comes as the wait begins, so before any key timed for later.
    if (!bursts_.empty()) {
      const Burst& b = bursts_.front();
      buffer_.insert(buffer_.end(), b.keys.begin(), b.keys.end());
      if (b.clickRow > 0)
        if (Key k = clickedKey(last_, clickAreas_, b.clickRow, b.clickColumn); !k.none())
          buffer_.push_back(k);
      bursts_.pop_front();
    } else if (!timed_.empty() && timed_.front().at <= limit) {
      // The clock jumps to the key: at 100 with a timeout of 50, one due at 130 sets now_ to 130,
      // while one due at 151 ends the script.
      now_ = timed_.front().at;
      arriveUntil(now_);
    } else {
      throw ScriptEnded{};
    }
  }
  // Still empty after a poll with timeout 0, or after a click on which clickedKey() finds no key.
  if (buffer_.empty()) return Key{};
  Key k = buffer_.front();
  buffer_.pop_front();
  return k;
}

void ScriptedDevice::sleepMs(int ms) {
  if (ms > 0) now_ += static_cast<uint64_t>(ms);
  arriveUntil(now_);
}

bool ScriptedDevice::openGraphics(const ModeInfo& mode) {
  if (!display_) return false;
  graphicsOn_ = true;
  lastMode_ = mode;
  return true;
}

void ScriptedDevice::presentGraphics(const GraphicsScreen& screen) {
  lastGraphics_ = screen.raster();
  lastMode_ = screen.mode();
  lastPalette_ = screen.palette();
  ++graphicsFrames_;
}

}  // namespace pc
