// Bytes for a terminal written by a thread of their own, so that the work
// of the terminal driver (a few microseconds a line: its line discipline,
// the pseudo-terminal's buffer, its reader drawing) goes on beside the
// program's instead of after it. Bytes handed over go out whole and in the
// order handed; wait() returns once all of them are out. The thread starts
// at the first hand-over and runs with every signal blocked, so that the
// tool's signal handling stays on its own thread; when it cannot be had,
// bytes are written at once.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace pc {

class TerminalWriter {
 public:
  explicit TerminalWriter(int fd) : fd_(fd) {}
  // Writes what is still handed over, then ends the thread.
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Takes the bytes (bytes is left empty) to write after those before.
  void hand(std::string& bytes);
  // Until every byte handed over is written, or the terminal refused them.
  void wait();

 private:
  void run();

  const int fd_;
  pthread_t thread_{};
  bool started_ = false;
  bool noThread_ = false;  // it could not be started: writes are made at once
  std::mutex m_;
  std::condition_variable cv_;
  std::string waiting_;  // handed over, not yet taken by the thread
  std::string writing_;  // the thread's, outside the lock
  bool busy_ = false;    // the thread is writing
  bool quit_ = false;
};

}  // namespace pc
