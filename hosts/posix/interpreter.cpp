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

namespace {

constexpr char own_interpreter_from_bin[] = INTERPRETER_LIBEXEC_FROM_BIN "/cmd";

// 0, or the errno value that tells why host_path is no program to run.
int executable_regular_file(const char* host_path) {
  struct stat status;
  if (stat(host_path, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EACCES;
  return access(host_path, X_OK) == 0 ? 0 : errno;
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
  if (!executable_directory(found, sizeof found)) return host_failure(ERROR_FILE_NOT_FOUND, errno);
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
