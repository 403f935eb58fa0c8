// noop: ends at once with exit status 0, a program of a few pages. The benchmark names it
// as the interpreter when it measures a tool's own memory (the listing is in place already).
#include <unistd.h>

extern "C" [[noreturn]] void _start() {
  _exit(0);
}
