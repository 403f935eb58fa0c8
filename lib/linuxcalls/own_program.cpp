/*
 * Reads the /proc/self/exe link and cuts it at its last slash.
 */
#include "own_program.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

int read_own_program_folder(char* folder, size_t folder_size) {
  const ssize_t length = readlink("/proc/self/exe", folder, folder_size);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  // readlink truncates silently and adds no NUL, so a full buffer counts as too long.
  if (static_cast<size_t>(length) >= folder_size) return ENAMETOOLONG;
  folder[length] = '\0';
  char* last_slash = strrchr(folder, '/');
  if (last_slash == nullptr) return ENOENT;
  *last_slash = '\0';
  return 0;
}
