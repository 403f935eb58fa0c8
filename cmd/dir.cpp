#include "dir.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "wildcard.h"

namespace {

bool is_inexpressible(unsigned char c) {
  switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return c < 32 || c == 127;
  }
}

bool matches(const ListingSource& source, const char* name) {
  return source.pattern.empty() || wildcard_matches(source.pattern.c_str(), name);
}

}  // namespace

bool is_listable_name(const char* name) {
  if (name[0] == '.' || name[0] == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (is_inexpressible(static_cast<unsigned char>(*c))) return false;
  return true;
}

int read_matching_names(const ListingSource& source, NameList* names) {
  DIR* directory = opendir(source.directory.c_str());
  if (directory == nullptr) return errno;
  int result = 0;
  while (true) {
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) {
      result = errno;
      break;
    }
    if (!is_listable_name(entry->d_name) || !matches(source, entry->d_name)) continue;
    if (!names->add(entry->d_name, std::strlen(entry->d_name))) {
      result = ENOMEM;
      break;
    }
  }
  closedir(directory);
  return result;
}
