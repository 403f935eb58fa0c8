// DosQueryCommandInterpreter: our own cmd, at one place relative to the running
// executable, ../libexec/dirkeep/cmd, which the build tree lays out as an install does.
// Nothing beside the executable (a bin directory is on PATH, anyone's program may lie
// there), in the current directory or along PATH is ever taken.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostpath.h"
#include "os2.h"

namespace {

constexpr char own_interpreter_from_bin[] = INTERPRETER_LIBEXEC_FROM_BIN "/cmd";

bool executable_regular_file(const char* host_path) {
  struct stat status;
  return stat(host_path, &status) == 0 && S_ISREG(status.st_mode) &&
         access(host_path, X_OK) == 0;
}

// The directory of the running executable, without a trailing slash.
bool executable_directory(char* directory, size_t directory_size) {
  const ssize_t length = readlink("/proc/self/exe", directory, directory_size);
  if (length <= 0 || static_cast<size_t>(length) >= directory_size) return false;
  directory[length] = '\0';
  char* last_slash = strrchr(directory, '/');
  if (last_slash == nullptr) return false;
  *last_slash = '\0';
  return true;
}

}  // namespace

APIRET DosQueryCommandInterpreter(char* path, ULONG path_size) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  char found[host_path_max];
  if (!executable_directory(found, sizeof found)) return ERROR_FILE_NOT_FOUND;
  const size_t directory_length = strlen(found);
  if (directory_length + 1 + sizeof own_interpreter_from_bin > sizeof found)
    return ERROR_FILE_NOT_FOUND;
  found[directory_length] = '/';
  memcpy(found + directory_length + 1, own_interpreter_from_bin, sizeof own_interpreter_from_bin);
  const bool there = executable_regular_file(found);
  if (strlen(found) >= path_size) return there ? ERROR_BUFFER_OVERFLOW : ERROR_FILE_NOT_FOUND;
  memcpy(path, found, strlen(found) + 1);
  return there ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}
