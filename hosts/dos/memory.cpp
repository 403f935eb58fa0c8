// The block routines that g++ may call on its own for copies and clearing, even in a
// freestanding build. String instructions, so that the compiler cannot turn a loop
// back into a call of the routine itself. ES = DS throughout, and the direction flag
// stays clear from the start-up on.
#include <stddef.h>

extern "C" {

void* memcpy(void* dest, const void* source, size_t count) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
  return dest;
}

void* memmove(void* dest, const void* source, size_t count) {
  if (dest <= source) return memcpy(dest, source, count);
  // Overlapping with dest above: copy from the last byte down.
  char* d = static_cast<char*>(dest) + count - 1;
  const char* s = static_cast<const char*>(source) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return dest;
}

void* memset(void* dest, int value, size_t count) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return dest;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  for (; count != 0; --count, ++p, ++q)
    if (*p != *q) return *p - *q;
  return 0;
}

}
