// What the fake DOS services answer (fake_dos.cpp).
#ifndef TESTS_DOS_FAKE_DOS_H
#define TESTS_DOS_FAKE_DOS_H

#include <string>

#include "int21.h"

struct FakeClock {
  DosDate before{}, after{};   // the first date read, and every later one
  DosTime time{};
  int dates_read = 0;
  std::string calls;           // "D" for a date read, "T" for a time read, in order
};

extern FakeClock fake_clock;

// The TZ variable of the fake environment. The DOS build reads it once per run, so one
// value serves the whole test program.
constexpr const char* fake_tz = "EST5EDT";

#endif
