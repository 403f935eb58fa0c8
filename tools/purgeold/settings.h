// What tells the cleaner's OS/2 build from its DOS build (os2_settings.cpp, dos_settings.cpp).
#ifndef PURGEOLD_SETTINGS_H
#define PURGEOLD_SETTINGS_H

#include "banner.h"
#include "intake.h"
#include "listing.h"

extern const char cleaner_program_word[];    // in the usage banner's second line
extern const char maxdays_leading_blanks[];  // passed over before maxdays' digits
extern const char pattern_path_marks[];      // a name pattern holding one has a path part
extern const HelpText cleaner_help;          // what --help says
// The options the build takes, as its help names them: each row sets a setting of the
// pass (pass.h) or asks the frame for the help or the version.
extern const Option cleaner_options[];
extern const int cleaner_option_count;

// Tells whether the build's interpreter lists entry_name for name_pattern.
bool pattern_lists_name(const char* name_pattern, const char* entry_name);

// The step after the directory is held: warns, in the OS/2 build, on standard error when
// the directory's file system records no last access (access_warning.cpp); the DOS build,
// which compares the one stamp DOS keeps and has no standard error, says nothing.
void warn_if_access_unrecorded(const Listing& listing);

#endif
