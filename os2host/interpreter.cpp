// Finds the program that stands in for CMD.EXE. Only two places are trusted: the file
// COMSPEC names, and our own cmd at a fixed place relative to the running executable.
#include "interpreter.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostpath.h"

namespace {

constexpr char own_interpreter_name[] = "cmd.exe";
constexpr char own_interpreter_file[] = "cmd";

// Copies all of text or nothing, as a cut path could name another file. A text of 7 characters
// needs a buffer_size of 8.
APIRET copy_whole(char* buffer, ULONG buffer_size, const char* text) {
  const size_t length = strlen(text);
  if (buffer == nullptr || length >= buffer_size) return ERROR_BUFFER_OVERFLOW;
  memcpy(buffer, text, length + 1);
  return NO_ERROR;
}

bool existing_non_directory(const char* host_path) {
  struct stat status;
  // stat follows links: a link to a directory counts as a directory, and a dangling one as nothing
  // there.
  return stat(host_path, &status) == 0 && !S_ISDIR(status.st_mode);
}

bool executable_regular_file(const char* host_path) {
  struct stat status;
  return stat(host_path, &status) == 0 && S_ISREG(status.st_mode) &&
         access(host_path, X_OK) == 0;
}

// The directory of the running executable, without a trailing slash.
bool executable_directory(char* directory, size_t directory_size) {
  const ssize_t length = readlink("/proc/self/exe", directory, directory_size);
  // readlink adds no terminator and cuts a long path without an error, so a result that fills the
  // buffer is taken as cut. The test also leaves room for the terminator.
  if (length <= 0 || static_cast<size_t>(length) >= directory_size) return false;
  directory[length] = '\0';
  char* last_slash = strrchr(directory, '/');
  if (last_slash == nullptr) return false;
  *last_slash = '\0';
  return true;
}

// Counts the slash and the terminator: "/opt/bin" and "cmd" make 12 characters and need a
// path_size of 13. An empty directory, from an executable in the root, gives "/cmd".
bool join(char* path, size_t path_size, const char* directory, const char* tail) {
  const size_t directory_length = strlen(directory);
  const size_t tail_length = strlen(tail);
  if (directory_length + 1 + tail_length >= path_size) return false;
  memcpy(path, directory, directory_length);
  path[directory_length] = '/';
  memcpy(path + directory_length + 1, tail, tail_length + 1);
  return true;
}

// Our cmd beside the executable (the build tree), else in the install's libexec folder.
bool find_own_interpreter(char* found, size_t found_size) {
  char directory[host_path_max];
  if (!executable_directory(directory, sizeof directory)) return false;
  static const char* const candidates[] = {
      own_interpreter_file,
      INTERPRETER_LIBEXEC_FROM_BIN "/cmd",
  };
  // Each try overwrites found, so after a false return it may hold a candidate that failed.
  for (const char* candidate : candidates) {
    if (join(found, found_size, directory, candidate) && executable_regular_file(found))
      return true;
  }
  return false;
}

}  // namespace

APIRET host_locate_interpreter(char* program, ULONG program_size,
                               char* program_name, ULONG program_name_size) {
  const char* comspec = getenv("COMSPEC");
  char host_path[host_path_max];
  // The conversion must come before the test of host_path, which it fills. When COMSPEC is unset,
  // does not convert, or names a directory or nothing, the search goes on to our own cmd.
  if (comspec != nullptr &&
      host_path_from_os2(comspec, host_path, sizeof host_path) == NO_ERROR &&
      existing_non_directory(host_path)) {
    const APIRET copied = copy_whole(program, program_size, host_path);
    // Once COMSPEC's file is accepted, a buffer too small is returned as an error and does not
    // lead to our own cmd. program gets the converted path, program_name the text of COMSPEC as it
    // was set.
    return copied != NO_ERROR ? copied : copy_whole(program_name, program_name_size, comspec);
  }
  if (!find_own_interpreter(host_path, sizeof host_path)) return ERROR_FILE_NOT_FOUND;
  const APIRET copied = copy_whole(program, program_size, host_path);
  return copied != NO_ERROR ? copied
                            : copy_whole(program_name, program_name_size, own_interpreter_name);
}
