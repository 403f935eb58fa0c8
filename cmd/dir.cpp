/*
 * Opens one directory and adds the entries that match the source's pattern to the name list, in
 * the order readdir gives them.
 */
#include "dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os2names.h"

int read_matching_names(const ListingSource& source, NameList* names, WalkRefusal* refusal) {
  int fd = -1;
  const int walked = walk_open_directory(source.directory.c_str(), &fd, refusal);
  if (walked != 0) return walked;
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    const int failure = errno;
    // Without a stream, fd is still ours to close; errno is saved first because close may change
    // it.
    close(fd);
    return failure;
  }
  int result = 0;
  while (true) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) {
      result = errno;
      break;
    }
    if (!os2_dir_lists(source.pattern.c_str(), entry->d_name)) continue;
    if (!names->add(entry->d_name, std::strlen(entry->d_name))) {
      result = ENOMEM;
      break;
    }
  }
  closedir(directory);
  return result;
}
