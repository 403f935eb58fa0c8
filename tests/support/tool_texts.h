// The exact texts that the host tools print, for tests that compare their output byte
// for byte: the usage banners, the help, the summary, the listing's failure, the
// checker's verdicts and closing lines, and the version.
#ifndef TESTS_SUPPORT_TOOL_TEXTS_H
#define TESTS_SUPPORT_TOOL_TEXTS_H

#include <sys/utsname.h>

#include <cstdio>

#include <string>

// DIRKEEP_VERSION has no default here: it must be defined before this header is read, as something
// a std::string can be made from.
const std::string dirkeep_version = DIRKEEP_VERSION;

// Shared by both banners and defined ahead of them, because constants of one source file are
// initialized in the order they appear; moved below, it would still be unconstructed when the
// banners copy it.
const std::string credit_lines =
    "Directory upkeep tools, console edition\n"
    "               for HPFS and FAT volumes alike\n"
    "               free to use, copy and pass on\n"
    "               no warranty of any kind\n";

// Adjacent literals join into one string before credit_lines is appended, so a line break in the
// text exists only where "\n" is written. Spaces count as well, since the comparison is byte for
// byte.
const std::string checker_banner =
    "\a\a\a\n\nUsage ERROR!\n"
    "type      datechk2 pathspec filename\n\n"
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 30 characters maximum; wildcards permissible\n"
    "                   * may be used with HPFS or FAT directories\n\n"
    "Test for file date discrepancies.\n\n" + credit_lines;

// Close to the checker's banner but not interchangeable with it: the filename limit is 12 instead
// of 30, maxdays has its own note, and no sentence on the tool's purpose stands before the
// credits.
const std::string cleaner_banner =
    "\a\a\a\n\nUsage ERROR!\n"
    "type      purgeold2 pathspec filename maxdays\n\n"
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 12 characters maximum; wildcards permissible\n"
    "                   * maxdays 32767 days maximum\n"
    "                   * may be used with HPFS or FAT directories\n\n" + credit_lines;

// What --help prints on a POSIX host.
const std::string checker_help =
    "Usage: datechk2 pathspec filename\n"
    "       datechk2 --help | --version\n"
    "\n"
    "Reports each file of the directory pathspec whose name matches the pattern\n"
    "filename (its first 30 characters; * and ? are wildcards) and whose\n"
    "last-access, creation and last-write stamps all differ, four to a page,\n"
    "waiting for a key after each page and at the end.\n"
    "\n"
    "Options:\n"
    "  --help      alone: prints this help\n"
    "  --version   alone: prints the version\n"
    "\n"
    "Exit status:\n"
    "  0  a run that listed the directory, also one that found no discrepancy\n"
    "  1  the listing failed, or something the run did could not be done:\n"
    "     output that could not be written\n"
    "  8  a usage error; a line on standard error names what was refused\n"
    "\n"
    "Manual page: man datechk2\n";

// help_with_slash_switch looks for the usage line's " --help | --version" and the option line's "
// --help      alone" in this text; reword or realign either one and the search there must change
// with it.
const std::string cleaner_help =
    "Usage: purgeold2 [--dry-run] [--verbose] pathspec filename maxdays\n"
    "       purgeold2 --help | --version\n"
    "\n"
    "Deletes each file of the directory pathspec whose name matches the pattern\n"
    "filename (at most 12 characters; * and ? are wildcards) and whose last access\n"
    "lies more than maxdays days back, then counts the files requested, accessed\n"
    "and deleted. Read-only files and directories are counted but stay.\n"
    "\n"
    "Options:\n"
    "  --dry-run   before the arguments: a preview, which names each file that a\n"
    "              run would delete and deletes none\n"
    "  --verbose   before the arguments: names each file once it is deleted\n"
    "  --help      alone: prints this help\n"
    "  --version   alone: prints the version\n"
    "\n"
    "Environment:\n"
    "  DIRKEEP_PREVIEW  set to anything but \"\" or \"0\": a preview, as --dry-run\n"
    "\n"
    "Exit status:\n"
    "  0  a run that listed the directory, also one that deleted nothing\n"
    "  1  the listing failed, or something the run did could not be done:\n"
    "     a deletion that failed, output that could not be written\n"
    "  8  a usage error; a line on standard error names what was refused\n"
    "\n"
    "Manual page: man purgeold2\n";

// The help where a switch starts with '/': "/?" asks for it too.
inline std::string help_with_slash_switch(std::string help) {
  // Changes the first match only, and a missing one leaves the text as it was without any error.
  // The usage line becomes "purgeold2 --help | /? | --version". In the option line, "--help, /?"
  // takes four of the six spaces after "--help", so the descriptions stay aligned.
  const auto replace = [&help](const std::string& from, const std::string& to) {
    const size_t at = help.find(from);
    if (at != std::string::npos) help.replace(at, from.size(), to);
  };
  replace(" --help | --version\n", " --help | /? | --version\n");
  replace("  --help      alone", "  --help, /?  alone");
  return help;
}

// The noun stays plural for every count: summary(3, 2, 1) ends with "1 documents deleted".
inline std::string summary(long requested, long accessed, long deleted) {
  return "\nSUMMATION:\n\n     " + std::to_string(requested) + " documents requested\n     " +
         std::to_string(accessed) + " documents accessed\n     " + std::to_string(deleted) +
         " documents deleted\n";
}

// The command is quoted unchanged, while the listing's name in the second line is fixed, even if
// the command writes to another file.
inline std::string cleaner_failure(const std::string& command) {
  return "Error executing \"" + command + "\"\nor opening __OLDWRK.DOC.\n";
}

// The checker's closing lines after its verdict, with the host kernel's version.
inline std::string system_line() {
  utsname name;
  uname(&name);
  // Both start at 0, so a release that does not begin with a number prints as 0.0. "6.8.0-generic"
  // gives 6.8, as sscanf stops after the second number. Only the low byte of each is printed: a
  // minor of 300 would show as 44.
  unsigned major = 0, minor = 0;
  sscanf(name.release, "%u.%u", &major, &minor);
  return "\nThis directory information for system " + std::to_string(major & 0xFF) + "." +
         std::to_string(minor & 0xFF) + " in OS/2 Protected Mode.\nPress any key ...\n";
}

// Each verdict ends its own line and system_line starts with "\n", so joining the two leaves one
// empty line between them. The line ends are bare "\n"; for output captured from a terminal, pass
// the joined text through crlf.
const std::string no_discrepancies = "\n***  No Date Discrepancies Found  ***\n";
const std::string discrepancies = "\n***  Date Discrepancies EXIST!  ***\n";

#endif
