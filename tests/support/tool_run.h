// The built host tools, and a stand-in interpreter that a test names with COMSPEC to see
// how a tool starts its listing.
#ifndef TESTS_SUPPORT_TOOL_RUN_H
#define TESTS_SUPPORT_TOOL_RUN_H

#include <sys/stat.h>

#include <string>

#include "files.h"
#include "run.h"

const std::string datechk2 = DATECHK2_PATH;
const std::string purgeold2 = PURGEOLD2_PATH;

// A stand-in interpreter: records its arguments one per line in dir/args, writes
// dir/listing (if present) to the listing file named after the last ">", then ends
// with the exit code in dir/exit, or is killed by a signal when dir/kill exists.
inline std::string write_fake_interpreter(const TempDir& dir) {
  const std::string script = dir / "fakecmd";
  write_file(script,
             "#!/bin/sh\n"
             "d=" + dir.path() + "\n"
             "printf '%s\\n' \"$0\" \"$@\" > \"$d/args\"\n"
             "[ -e \"$d/kill\" ] && kill -9 $$\n"
             "out=${2##*> }\n"
             "[ -e \"$d/listing\" ] && cat \"$d/listing\" > \"$out\"\n"
             "exit $(cat \"$d/exit\" 2>/dev/null || echo 0)\n");
  chmod(script.c_str(), 0755);
  return script;
}

#endif
