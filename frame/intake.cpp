#include "intake.h"

#include "text.h"

void take_path_prefix(char* prefix, const char* pathspec) {
  const int length = text_copy_cut(prefix, pathspec, path_prefix_max);
  // Only a closing backslash counts: "C:" and "dir/" get one too, so that a drive
  // names its root directory and the name pattern never runs into the last name.
  const char* last_backslash = text_find_last(prefix, '\\');
  if (length == 0 || last_backslash != prefix + length - 1) text_append(prefix, "\\");
}

void take_name_pattern(char* pattern, const char* filename, int pattern_max) {
  text_copy_cut(pattern, filename, pattern_max);
}
