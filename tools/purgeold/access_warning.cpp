// The OS/2 build's warning about a directory whose file system records no last access.
#include "settings.h"

#include "buffer_limits.h"
#include "console.h"
#include "platform.h"
#include "text.h"

namespace {

constexpr char unrecorded_access[] =
    " is on a file system mounted noatime: last access is not recorded there, so files in use"
    " look old";

// The directory as the host names it: the path prefix with each '\' written as '/' and
// its closing separators dropped ("logs\" and "logs/\" give "logs"); the root stays "/".
// directory holds as many characters as path_prefix.
void form_host_directory(const char* path_prefix, char* directory) {
  int length = 0;
  for (; path_prefix[length] != '\0'; ++length)
    directory[length] = path_prefix[length] == '\\' ? '/' : path_prefix[length];
  while (length > 1 && directory[length - 1] == '/') --length;
  directory[length] = '\0';
}

}  // namespace

// Every file there looks as old as its creation or its last setting, however often it is
// read: the run goes on as asked, and the user is told why the files in use may go.
void warn_if_access_unrecorded(const Listing& listing) {
  if (platform_held_directory_records_access()) return;
  char warning[path_prefix_size + sizeof unrecorded_access];
  form_host_directory(listing.path_prefix, warning);
  text_append(warning, unrecorded_access);
  con_warning_line(listing.program_name, warning);
}
