// Running the listing command over the OS/2 services: the interpreter found (COMSPEC, or
// the host's own), started with "/c " and the command, and waited for.
#include "platform.h"

#include "buffer_limits.h"
#include "failure.h"
#include "os2.h"
#include "text.h"

namespace {

constexpr int interpreter_path_max = os2_path_size;
// The program-name string, its NUL, "/c " and the listing command, two NULs.
constexpr int exec_arguments_size = interpreter_path_max + 3 + command_buffer_size(name_pattern_max) + 1;
constexpr int32_t nothing_ran = -1;         // nothing could be started
constexpr int32_t ended_abnormally = 99;    // a hard error, a trap, an exception, a kill
constexpr char own_interpreter_name[] = "cmd.exe";   // the program name our cmd is given

// Lays out "name\0/c command\0\0"; false when it does not fit.
bool compose_exec_arguments(char* arguments, const char* program_name, const char* command) {
  const int name_length = text_length(program_name);
  const int command_length = text_length(command);
  if (name_length + 1 + 3 + command_length + 2 > exec_arguments_size) return false;
  char* at = arguments;
  text_copy_cut(at, program_name, name_length);
  at += name_length + 1;
  text_copy_cut(at, "/c ", 3);
  text_append(at, command);
  at += 3 + command_length + 1;
  *at = '\0';
  return true;
}

// "\\x", "/x", "C:\\x": a path that names the same file from whatever directory.
bool is_absolute_path(const char* path) {
  if (path[0] == '\\' || path[0] == '/') return true;
  const bool drive = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
  return drive && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

bool names_existing_file(const char* path) {
  FILESTATUS3 info;
  return DosQueryPathInfo(path, FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
         (info.attrFile & FILE_DIRECTORY) == 0;
}

// COMSPEC counts when it is an absolute path naming an existing file that is no directory;
// a relative one would name a program in whatever directory the tool is started from.
// Otherwise the host's own interpreter. program_name is what the interpreter is told its
// name is: COMSPEC's value, or "cmd.exe".
bool find_interpreter(char* program, char* program_name) {
  const char* comspec = nullptr;
  if (DosScanEnv("COMSPEC", &comspec) == NO_ERROR && is_absolute_path(comspec) &&
      text_length(comspec) < interpreter_path_max && names_existing_file(comspec)) {
    text_copy_cut(program, comspec, interpreter_path_max - 1);
    text_copy_cut(program_name, comspec, interpreter_path_max - 1);
    return true;
  }
  program[0] = '\0';
  const APIRET found = DosQueryCommandInterpreter(program, interpreter_path_max);
  if (found != NO_ERROR) {
    explain_failure("cannot run ", program[0] != '\0' ? program : own_interpreter_name, found);
    return false;
  }
  text_copy_cut(program_name, own_interpreter_name, interpreter_path_max - 1);
  return true;
}

}  // namespace

int32_t platform_run_listing_command(const char* command) {
  static char program[interpreter_path_max];
  static char program_name[interpreter_path_max];
  static char arguments[exec_arguments_size];
  if (!find_interpreter(program, program_name)) return nothing_ran;
  if (!compose_exec_arguments(arguments, program_name, command)) {
    explain_failure("cannot run ", program, ERROR_BUFFER_OVERFLOW);
    return nothing_ran;
  }
  char fail_name[interpreter_path_max];
  RESULTCODES result{};
  const APIRET started =
      DosExecPgm(fail_name, sizeof fail_name, EXEC_SYNC, arguments, nullptr, &result, program);
  if (started != NO_ERROR) {
    explain_failure("cannot run ", program, started);
    return nothing_ran;
  }
  if (result.codeTerminate != TC_EXIT || result.codeResult != 0) explain_end(program, result);
  if (result.codeTerminate != TC_EXIT) return ended_abnormally;
  return static_cast<int32_t>(result.codeResult);
}
