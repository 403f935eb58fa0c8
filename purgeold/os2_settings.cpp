#include "settings.h"

#include "os2names.h"

const char cleaner_program_word[] = "purgeold2";
const char maxdays_leading_blanks[] = " \t\n\v\f\r";
const char pattern_path_marks[] = "\\/";

// Our cmd lists by the OS/2 naming rules. A name it would not list is no name of this run's
// listing: another writer's (two cleaners in one current directory share the listing
// file), or a DIR's that matches otherwise (CMD.EXE also matches short 8.3 aliases).
bool pattern_lists_name(const char* name_pattern, const char* entry_name) {
  return os2_dir_lists(name_pattern, entry_name);
}
