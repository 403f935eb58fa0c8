// The host threads that work behind the caller (the deleters, the readers ahead).
#ifndef HOSTS_POSIX_THREADS_H
#define HOSTS_POSIX_THREADS_H

#include <stddef.h>

// Starts routine on a detached thread of stack_size bytes with every signal blocked, so that
// a signal that ends the process is handled by the caller's thread, where the stop is
// made. False when it could not be started.
bool host_start_thread(void* (*routine)(void*), size_t stack_size);

#endif
