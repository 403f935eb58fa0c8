// The OS/2 build's warning about a directory whose file system records no last access.
#include "settings.h"

#include "buffer_limits.h"
#include "cleaner_contract.h"
#include "console.h"
#include "platform.h"
#include "text.h"

// Every file there looks as old as its creation or its last setting, however often it is
// read: the run goes on as asked, and the user is told why the files in use may go.
void warn_if_access_unrecorded(const Listing& listing) {
  if (platform_held_directory_records_access()) return;
  // The directory as the host names it, less the separator that closes it ("/" stays).
  char warning[full_path_size + sizeof unrecorded_access_end];
  const int length = text_copy_cut(warning, form_host_path(listing, ""), full_path_size - 1);
  if (length > 1) warning[length - 1] = '\0';
  text_append_cut(warning, sizeof warning, unrecorded_access_end);
  con_notice_line(listing.program_name, warning);
}
