/*
 * Only spells the path from the number; fd itself is not checked.
 */
#include "descriptor_entry.h"

#include <stdio.h>

void name_descriptor_entry(int fd, char (&entry)[descriptor_entry_size]) {
  snprintf(entry, sizeof entry, "/proc/self/fd/%d", fd);
}
