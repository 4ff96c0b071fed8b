#include "platform/term/writer.h"

#include <pthread.h>
#include <signal.h>

#include "platform/term/tty.h"

namespace pc {

TerminalWriter::~TerminalWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(m_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void TerminalWriter::hand(std::string& bytes) {
  if (bytes.empty()) return;
  if (!thread_.joinable() && !noThread_) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (...) {
      noThread_ = true;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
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
  bytes.clear();
  cv_.notify_all();
}

void TerminalWriter::wait() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(m_);
  cv_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

void TerminalWriter::run() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // quit_, and all is out
    writing_.swap(waiting_);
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
