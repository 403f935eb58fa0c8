#include "settings.h"

#include "cleaner_contract.h"
#include "pass.h"

const char cleaner_program_word[] = "purgeold";
// DOS passes over blanks and tabs only before maxdays' digits.
const char maxdays_leading_blanks[] = " \t";
const char pattern_path_marks[] = "\\/:";   // a drive too

// Shorter than purgeold2's: the program must stay under 16 KiB.
const HelpText cleaner_help = {
    "[--dry-run] pathspec filename maxdays",

    "Deletes each file of pathspec that matches filename (at most 12 characters;\n"
    "* and ? are wildcards) and was last written more than maxdays days ago.\n"
    "\n"
    "Options:\n"
    "  --dry-run   before the arguments: names what a run would delete, deletes none\n",

    "SET DIRKEEP_PREVIEW=1 asks for a preview as --dry-run does.\n"
    "Exit status: 0 a run that listed the directory, 1 the listing failed or\n"
    "something the run did could not be done, 8 a usage error.\n"
    "Manual page: purgeold(1) on Linux, or README.md\n",
};

// The DOS program has no verbose run: "--verbose" is an unknown option.
const Option cleaner_options[] = {
    flag_option(dry_run_option, &cleaner_preview),
    help_option,
    version_option,
};
const int cleaner_option_count = sizeof cleaner_options / sizeof cleaner_options[0];

// COMMAND.COM's DIR matches by rules of its own, and nothing runs beside the cleaner to
// write over its listing: every name in it is taken as it stands.
bool pattern_lists_name(const char*, const char*) {
  return true;
}

void warn_if_access_unrecorded(const Listing&) {}
