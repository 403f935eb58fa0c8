// DosQueryCommandInterpreter: our own cmd, at one place relative to the running
// executable, ../libexec/dirkeep/cmd, which the build tree lays out as an install does.
// Nothing beside the executable (a bin directory is on PATH, anyone's program may lie
// there), in the current directory or along PATH is ever taken.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errorcode.h"
#include "hostpath.h"
#include "os2.h"
#include "own_program.h"

namespace {

constexpr char own_interpreter_from_bin[] = INTERPRETER_LIBEXEC_FROM_BIN "/cmd";

// 0, or the errno value that tells why host_path is no program to run.
int executable_regular_file(const char* host_path) {
  struct stat status;
  if (stat(host_path, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EACCES;
  return access(host_path, X_OK) == 0 ? 0 : errno;
}

}  // namespace

APIRET DosQueryCommandInterpreter(char* path, ULONG path_size) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  char found[host_path_max];
  const int unfound = read_own_program_folder(found, sizeof found);
  if (unfound != 0) return host_failure(ERROR_FILE_NOT_FOUND, unfound);
  const size_t directory_length = strlen(found);
  if (directory_length + 1 + sizeof own_interpreter_from_bin > sizeof found)
    return ERROR_FILE_NOT_FOUND;
  found[directory_length] = '/';
  memcpy(found + directory_length + 1, own_interpreter_from_bin, sizeof own_interpreter_from_bin);
  const int unusable = executable_regular_file(found);
  if (strlen(found) >= path_size) return unusable == 0 ? ERROR_BUFFER_OVERFLOW : ERROR_FILE_NOT_FOUND;
  memcpy(path, found, strlen(found) + 1);
  return unusable == 0 ? NO_ERROR : host_failure(ERROR_FILE_NOT_FOUND, unusable);
}
