/*
 * Puts the signal mask and, with `elsewhere`, the processor set into the creation attributes, so
 * the new thread starts with both and the caller's own stay as they were.
 */
#include "platform/thread.h"

#include <sched.h>
#include <signal.h>

namespace pc {

bool startThread(pthread_t& thread, void* (*run)(void*), void* arg, bool elsewhere) {
  cpu_set_t cpus;
  if (elsewhere) {
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return false;
    // If the current processor cannot be told, the set stays whole.
    if (int here = sched_getcpu(); here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &cpus);
    if (CPU_COUNT(&cpus) == 0) return false;
  }
  sigset_t all;
  sigfillset(&all);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool started =
      pthread_attr_setsigmask_np(&attr, &all) == 0 &&
      (!elsewhere || pthread_attr_setaffinity_np(&attr, sizeof cpus, &cpus) == 0) &&
      pthread_create(&thread, &attr, run, arg) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

}  // namespace pc
