/*
 * Opens the directory through the path walk, then lets a callback filter the entry names by
 * pattern into the caller's list.
 */
#include "dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "entry_blocks.h"
#include "os2names.h"

namespace {

// Travels through the reader's void pointer; both members are borrowed.
struct Listed {
  const char* pattern;
  NameList* names;
};

// Adds name when DIR lists it for the pattern; ENOMEM when memory runs out.
int add_listed_name(const char* name, void* context) {
  const auto* listed = static_cast<const Listed*>(context);
  if (!os2_dir_lists(listed->pattern, name)) return 0;
  return listed->names->add(name, std::strlen(name)) ? 0 : ENOMEM;
}

}  // namespace

int read_matching_names(const ListingSource& source, NameList* names, WalkRefusal* refusal) {
  int fd = -1;
  const int walked = walk_open_directory(source.directory.c_str(), &fd, refusal);
  if (walked != 0) return walked;
  Listed listed = {source.pattern.c_str(), names};
  const int result = read_entry_names(fd, add_listed_name, &listed);
  // Runs after a failed read too; names added before the failure stay in the list.
  close(fd);
  return result;
}
