// Names what the cleaner (purgeold2) and its runner (dirkeep-purge) must agree on, once for
// both: the runner checks a line against the cleaner's limits before it runs the cleaner,
// passes it the cleaner's options, reads its report by these words and removes its listing
// file. A value changed here changes on both sides; spelled anywhere else, it could drift
// apart from the other side's unseen. Plain constants only: the frame and the cleaner are
// freestanding (the DOS build compiles this too), the runner is not.
#ifndef FRAME_CLEANER_CONTRACT_H
#define FRAME_CLEANER_CONTRACT_H

// The tools' listing files, in the current directory of a run: the runner removes what a
// cleaner ended by a signal left of its listing in the run's folder. The checker's is here
// too, so that every listing name is spelled once, beside the other.
constexpr char cleaner_listing_name[] = "__OLDWRK.DOC";
constexpr char checker_listing_name[] = "__LSTWRK.DOC";

// The longest pathspec and filename the cleaner takes, in characters; longer ones are a
// usage error, which the runner refuses before the cleaner sees them.
constexpr int cleaner_pathspec_max = 100;
constexpr int cleaner_pattern_max = 12;

// The options the runner passes before the three arguments.
constexpr char dry_run_option[] = "--dry-run";
constexpr char verbose_option[] = "--verbose";

// The cleaner's summary, which the runner reads: the heading on a line of its own, then each
// count in decimal after blanks, followed by its words; in a preview the line that says so.
constexpr char summary_heading[] = "SUMMATION:";
constexpr char requested_words[] = " documents requested";
constexpr char accessed_words[] = " documents accessed";
constexpr char deleted_words[] = " documents deleted";
constexpr char preview_line[] = "No listed file was deleted: this run was a preview.";

// The cleaner's lines about one file, each followed by its path and a closing double quote:
// one deleted (--verbose), one a preview would delete; on standard error "PROGRAM: " and
// the failure words, a blank and the quoted path, for a deletion that failed.
constexpr char deleted_lead[] = "Deleted \"";
constexpr char would_delete_lead[] = "Would delete \"";
constexpr char deletion_failed_words[] = "cannot delete";

// How the cleaner's warning about a directory on a file system that records no last access
// ends, after "PROGRAM: " and the directory: a note, no failure, for the runner, whose
// refusal of a line for such a directory says the same.
constexpr char unrecorded_access_end[] =
    " is on a file system mounted noatime: last access is not recorded there, so files in use"
    " look old";

#endif
