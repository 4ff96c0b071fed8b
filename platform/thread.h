// A thread of the toolkit's own beside the program's: started with every
// signal blocked, so that the handlers (the terminal given back on a fatal
// signal) run on the program's thread, whose mask is never touched. With
// `elsewhere` it runs on another processor than the caller's: two threads
// that hand work to each other would otherwise take turns on one.
#pragma once

#include <pthread.h>

namespace pc {

// False when no thread is had; with `elsewhere`, also when the program may
// use no other processor (there is nothing to overlap then).
bool startThread(pthread_t& thread, void* (*run)(void*), void* arg, bool elsewhere);

}  // namespace pc
