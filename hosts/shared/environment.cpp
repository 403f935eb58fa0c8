// DosScanEnv, alike on every host: the C runtime's environment, which a program started by
// DosExecPgm gets as it is.
#include <stdlib.h>

#include "os2.h"

APIRET DosScanEnv(const char* name, const char** value) {
  if (name == nullptr || value == nullptr) return ERROR_INVALID_PARAMETER;
  *value = getenv(name);
  return *value != nullptr ? NO_ERROR : ERROR_ENVVAR_NOT_FOUND;
}
