// What the end-to-end tests share: the built tools, the exact texts they print, and a
// stand-in interpreter that a test names with COMSPEC.
#ifndef TESTS_E2E_E2E_H
#define TESTS_E2E_E2E_H

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>

#include <string>
#include <vector>

#include "files.h"
#include "run.h"

// The build supplies the paths and the version as macros. A const at namespace scope has internal
// linkage, so each test source that includes this header gets its own copy without a clash at link
// time. Tests that tell the tools apart by address rely on both sides using the copy of their own
// source.
const std::string datechk2 = DATECHK2_PATH;
const std::string purgeold2 = PURGEOLD2_PATH;
const std::string dirkeep_version = DIRKEEP_VERSION;

// Must stay above the two banners: they append it while they are initialised, and initialisation
// runs in order of definition.
const std::string credit_lines =
    "Directory upkeep tools, console edition\n"
    "               for HPFS and FAT volumes alike\n"
    "               free to use, copy and pass on\n"
    "               no warranty of any kind\n";

// Goes to standard output. The line with the reason for the refusal goes to standard error and is
// compared separately, except on a terminal, where both share the screen.
const std::string checker_banner =
    "\a\a\a\n\nUsage ERROR!\n"
    "type      datechk2 pathspec filename\n\n"
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 30 characters maximum; wildcards permissible\n"
    "                   * may be used with HPFS or FAT directories\n\n"
    "Test for file date discrepancies.\n\n" + credit_lines;

const std::string cleaner_banner =
    "\a\a\a\n\nUsage ERROR!\n"
    "type      purgeold2 pathspec filename maxdays\n\n"
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 12 characters maximum; wildcards permissible\n"
    "                   * maxdays 32767 days maximum\n"
    "                   * may be used with HPFS or FAT directories\n\n" + credit_lines;

// The banner as --help prints it: without the three beeps.
inline std::string help_text(const std::string& banner) { return banner.substr(3); }

// The deleted count follows the tool's way of counting: old read-only files and directories are
// included although they stay, so it can exceed the number of files really gone. The wording stays
// plural for a count of 1.
inline std::string summary(long requested, long accessed, long deleted) {
  return "\nSUMMATION:\n\n     " + std::to_string(requested) + " documents requested\n     " +
         std::to_string(accessed) + " documents accessed\n     " + std::to_string(deleted) +
         " documents deleted\n";
}

inline std::string cleaner_failure(const std::string& command) {
  return "Error executing \"" + command + "\"\nor opening __OLDWRK.DOC.\n";
}

// The checker's closing lines after its verdict, with the host kernel's version.
inline std::string system_line() {
  utsname name;
  uname(&name);
  unsigned major = 0, minor = 0;
  // Takes the first two numbers of the release, so "6.8.0-generic" gives 6 and 8. A release in
  // another form leaves zeros.
  sscanf(name.release, "%u.%u", &major, &minor);
  // Only the low byte of each number is printed: a minor version of 300 would show as 44.
  return "\nThis directory information for system " + std::to_string(major & 0xFF) + "." +
         std::to_string(minor & 0xFF) + " in OS/2 Protected Mode.\nPress any key ...\n";
}

const std::string no_discrepancies = "\n***  No Date Discrepancies Found  ***\n";
// The closing verdict, printed after the entries. The similar heading above the entries has one
// more newline and is defined in the checker's tests.
const std::string discrepancies = "\n***  Date Discrepancies EXIST!  ***\n";

// A stand-in interpreter: records its arguments one per line in dir/args, writes
// dir/listing (if present) to the listing file named after the last ">", then ends
// with the exit code in dir/exit, or is killed by a signal when dir/kill exists.
inline std::string write_fake_interpreter(const TempDir& dir) {
  const std::string script = dir / "fakecmd";
  // The tool passes /c as $1 and the whole command as $2. Stripping $2 through its last "> "
  // leaves the listing file's name: "DIR /b d\* > __OLDWRK.DOC" gives __OLDWRK.DOC, relative to
  // the working directory. The arguments are recorded before the kill, so even a killed run leaves
  // a trace, but no listing. The listing is written before the exit code is looked up, so a
  // failing run can still leave one behind. Without an exit file the code is 0.
  write_file(script,
             "#!/bin/sh\n"
             "d=" + dir.path() + "\n"
             "printf '%s\\n' \"$0\" \"$@\" > \"$d/args\"\n"
             "[ -e \"$d/kill\" ] && kill -9 $$\n"
             "out=${2##*> }\n"
             "[ -e \"$d/listing\" ] && cat \"$d/listing\" > \"$out\"\n"
             "exit $(cat \"$d/exit\" 2>/dev/null || echo 0)\n");
  // The script needs its execute bit, since the tool starts it as a program.
  chmod(script.c_str(), 0755);
  return script;
}

#endif
