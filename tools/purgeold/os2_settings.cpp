#include "settings.h"

#include "cleaner_contract.h"
#include "os2names.h"
#include "pass.h"

const char cleaner_program_word[] = "purgeold2";
const char maxdays_leading_blanks[] = " \t\n\v\f\r";
const char pattern_path_marks[] = "\\/";

const HelpText cleaner_help = {
    "[--dry-run] [--verbose] pathspec filename maxdays",

    "Deletes each file of the directory pathspec whose name matches the pattern\n"
    "filename (at most 12 characters; * and ? are wildcards) and whose last access\n"
    "lies more than maxdays days back, then counts the files requested, accessed\n"
    "and deleted. Read-only files and directories are counted but stay.\n"
    "\n"
    "Options:\n"
    "  --dry-run   before the arguments: a preview, which names each file that a\n"
    "              run would delete and deletes none\n"
    "  --verbose   before the arguments: names each file once it is deleted\n",

    "Environment:\n"
    "  DIRKEEP_PREVIEW  set to anything but \"\" or \"0\": a preview, as --dry-run\n"
    "\n"
    "Exit status:\n"
    "  0  a run that listed the directory, also one that deleted nothing\n"
    "  1  the listing failed, or something the run did could not be done:\n"
    "     a deletion that failed, output that could not be written\n"
    "  8  a usage error; a line on standard error names what was refused\n"
    "\n"
    "Manual page: man purgeold2\n",
};

const Option cleaner_options[] = {
    flag_option(dry_run_option, &cleaner_preview),
    flag_option(verbose_option, &cleaner_verbose),
    help_option,
    version_option,
};
const int cleaner_option_count = sizeof cleaner_options / sizeof cleaner_options[0];

// Our cmd lists by the OS/2 naming rules. A name it would not list is no name of this run's
// listing: another writer's (two cleaners in one current directory share the listing
// file), or a DIR's that matches otherwise (CMD.EXE also matches short 8.3 aliases).
bool pattern_lists_name(const char* name_pattern, const char* entry_name) {
  return os2_dir_lists(name_pattern, entry_name);
}
