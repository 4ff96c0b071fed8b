/*
 * Bytes pass from the caller to a writing thread through two strings. hand() fills waiting_ under
 * m_, and run() swaps it into writing_ so that the slow write happens unlocked. One condition
 * variable signals both new work and completion.
 */
#include "platform/term/writer.h"

#include "platform/term/tty.h"
#include "platform/thread.h"

namespace pc {

TerminalWriter::~TerminalWriter() {
  if (!started_) return;
  {
    std::lock_guard lock(m_);
    quit_ = true;
  }
  cv_.notify_all();
  pthread_join(thread_, nullptr);
}

void TerminalWriter::hand(std::string& bytes) {
  if (bytes.empty()) return;
  if (!started_ && !noThread_) {
    started_ = startThread(
        thread_,
        [](void* self) -> void* { return static_cast<TerminalWriter*>(self)->run(), nullptr; },
        this, false);
    noThread_ = !started_;
  }
  if (noThread_) {
    tty::writeAll(fd_, bytes);
    bytes.clear();
    return;
  }
  {
    std::lock_guard lock(m_);
    if (waiting_.empty())
      waiting_.swap(bytes);
    else
      waiting_ += bytes;
  }
  // Needed after the append; the swap has already left it empty.
  bytes.clear();
  cv_.notify_all();
}

void TerminalWriter::wait() {
  if (!started_) return;
  std::unique_lock lock(m_);
  cv_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

void TerminalWriter::run() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // quit_, and all is out
    writing_.swap(waiting_);
    // Set before unlocking: waiting_ is empty by now, so without it wait() could return in
    // mid-write.
    busy_ = true;
    lock.unlock();
    tty::writeAll(fd_, writing_);  // a refusal (the terminal hung up) drops them
    writing_.clear();
    lock.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace pc
