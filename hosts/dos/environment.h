// The program's environment block (its segment at PSP:2Ch): NAME=value strings, each
// terminated, the block ended by an empty string.
#ifndef DOSHOST_ENVIRONMENT_H
#define DOSHOST_ENVIRONMENT_H

// Copies the value of the variable name (letter case significant, as DOS stores it) into
// value, cut to size - 1 characters and terminated. Returns the value's whole length, or
// -1 when the variable is absent (value is then empty).
int environment_value(const char* name, char* value, int size);

#endif
