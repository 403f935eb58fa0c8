/*
 * Respells a path into the caller's buffer byte for byte, without consulting the file system. The
 * refusals all come before the first byte is written, so a failed call leaves the buffer as it
 * was.
 */
#include "hostpath.h"

#include <string.h>

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool has_drive_prefix(const char* os2_path) {
  return is_ascii_letter(os2_path[0]) && os2_path[1] == ':';
}

}  // namespace

bool host_plain_name(const char* name) {
  if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strpbrk(name, "\\/*?") == nullptr;
}

APIRET host_path_from_os2(const char* os2_path, char* host_path, size_t host_size) {
  if (os2_path == nullptr || host_path == nullptr || host_size == 0)
    return ERROR_INVALID_PARAMETER;
  if (has_drive_prefix(os2_path)) return ERROR_INVALID_DRIVE;
  if (os2_path[0] == '\0') return ERROR_PATH_NOT_FOUND;
  size_t length = strlen(os2_path);
  // The terminator needs a byte too, so a path of exactly host_size characters is already too
  // long.
  if (length >= host_size) return ERROR_FILENAME_EXCED_RANGE;
  for (size_t i = 0; i < length; ++i) host_path[i] = os2_path[i] == '\\' ? '/' : os2_path[i];
  host_path[length] = '\0';
  return NO_ERROR;
}
