// Fake INT 21h services and environment for the host tests of the DOS build's code.
#include "fake_dos.h"

#include <string.h>

#include "environment.h"

FakeClock fake_clock;

void dos_get_date(DosDate* date) {
  fake_clock.calls += 'D';
  *date = fake_clock.dates_read++ == 0 ? fake_clock.before : fake_clock.after;
}

void dos_get_time(DosTime* time) {
  fake_clock.calls += 'T';
  *time = fake_clock.time;
}

int environment_value(const char* name, char* value, int size) {
  value[0] = '\0';
  if (strcmp(name, "TZ") != 0) return -1;
  const int length = static_cast<int>(strlen(fake_tz));
  strncpy(value, fake_tz, static_cast<size_t>(size - 1));
  value[size - 1] = '\0';
  return length;
}
