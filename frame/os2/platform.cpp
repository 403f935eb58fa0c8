// The frame's operations over the OS/2 services.
#include "platform.h"

#include "buffer_limits.h"
#include "checker_platform.h"
#include "localtime.h"
#include "os2.h"
#include "text.h"

namespace {

constexpr int interpreter_path_max = 260;   // a full OS/2 path and its terminator
// The program-name string, its NUL, "/c " and the listing command, two NULs.
constexpr int exec_arguments_size = interpreter_path_max + 3 + command_buffer_size(checker_pattern_max) + 1;
constexpr int32_t nothing_ran = -1;         // nothing could be started
constexpr int32_t ended_abnormally = 99;    // a hard error, a trap, an exception, a kill
constexpr char own_interpreter_name[] = "cmd.exe";   // the program name our cmd is given

constexpr HDIRECTORY no_directory = 0xFFFFFFFFu;
HDIRECTORY held_directory = no_directory;
const char* guarded_listing_file = nullptr;
void (*guarded_write_out)() = nullptr;

// "cannot run PROGRAM: " and the host's words for why; the program path is the longest part.
constexpr int error_words_size = 80;
constexpr int failure_reason_size = interpreter_path_max + 16 + error_words_size;
char failure_reason[failure_reason_size];

void explain_failure(const char* what, const char* subject, APIRET code) {
  char words[error_words_size];
  if (DosQueryErrorText(code, words, sizeof words) != NO_ERROR) words[0] = '\0';
  failure_reason[0] = '\0';
  text_append_cut(failure_reason, failure_reason_size, what);
  text_append_cut(failure_reason, failure_reason_size, subject);
  text_append_cut(failure_reason, failure_reason_size, ": ");
  text_append_cut(failure_reason, failure_reason_size, words);
}

void explain_end(const char* program, const RESULTCODES& result) {
  failure_reason[0] = '\0';
  text_append_cut(failure_reason, failure_reason_size, program);
  if (result.codeTerminate != TC_EXIT) {
    text_append_cut(failure_reason, failure_reason_size, " ended abnormally");
    return;
  }
  text_append_cut(failure_reason, failure_reason_size, " ended with status ");
  text_append_decimal(failure_reason, static_cast<int32_t>(result.codeResult & 0x7FFFFFFF));
}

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

void end_guarded_run(ULONG) {
  if (guarded_listing_file != nullptr) DosDelete(guarded_listing_file);
  if (guarded_write_out != nullptr) guarded_write_out();
}

}  // namespace

int platform_write(const char* bytes, unsigned count) {
  ULONG written = 0;
  return DosWrite(HF_STDOUT, bytes, count, &written) == NO_ERROR && written == count ? 0 : 1;
}

bool platform_output_is_terminal() {
  ULONG type = 0;
  ULONG attribute = 0;
  return DosQueryHType(HF_STDOUT, &type, &attribute) == NO_ERROR &&
         (type & HANDTYPE_KIND_MASK) == HANDTYPE_DEVICE;
}

int platform_write_error(const char* bytes, unsigned count) {
  ULONG written = 0;
  return DosWrite(HF_STDERR, bytes, count, &written) == NO_ERROR && written == count ? 0 : 1;
}

int platform_open_read(const char* path, int* handle) {
  HFILE file = 0;
  ULONG action = 0;
  const APIRET rc = DosOpen(path, &file, &action, 0, 0,
                            OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                            OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
  if (rc != NO_ERROR) {
    explain_failure("cannot open ", path, rc);
    return 1;
  }
  *handle = static_cast<int>(file);
  return 0;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  ULONG actual = 0;
  const APIRET rc = DosRead(static_cast<HFILE>(handle), buffer, count, &actual);
  *got = rc == NO_ERROR ? actual : 0;
  return rc == NO_ERROR ? 0 : 1;
}

int platform_close(int handle) {
  return DosClose(static_cast<HFILE>(handle)) == NO_ERROR ? 0 : 1;
}

int platform_delete(const char* path) {
  return DosDelete(path) == NO_ERROR ? 0 : 1;
}

void platform_guard_listing_file(const char* path, void (*write_out)()) {
  if (path != nullptr && guarded_listing_file == nullptr) {
    guarded_listing_file = path;
    guarded_write_out = write_out;
    DosExitList(EXLST_ADD, end_guarded_run);
  }
  if (path == nullptr && guarded_listing_file != nullptr) {
    DosExitList(EXLST_REMOVE, end_guarded_run);
    guarded_listing_file = nullptr;
    guarded_write_out = nullptr;
  }
}

void platform_hold_directory(const char* path_prefix) {
  if (held_directory != no_directory) DosCloseDirectory(held_directory);
  held_directory = no_directory;
  HDIRECTORY directory;
  if (DosOpenDirectory(path_prefix, &directory) == NO_ERROR) held_directory = directory;
}

int platform_delete_entry(const char*, const char* entry_name) {
  if (held_directory == no_directory) return 1;
  return DosDeleteEntry(held_directory, entry_name) == NO_ERROR ? 0 : 1;
}

bool platform_environment_value(const char* name, char* value, int size) {
  const char* found = nullptr;
  const bool set = DosScanEnv(name, &found) == NO_ERROR;
  text_copy_cut(value, set ? found : "", size - 1);
  return set;
}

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

const char* platform_failure_reason() {
  return failure_reason;
}

CtrlZRule platform_ctrl_z_rule() {
  return CtrlZRule::last_byte_only;
}

// Last write first and without fallback; the other two take its value where the volume
// keeps no stamp of their own (FAT reports both as zero words).
int platform_read_stamps(const char*, const char* entry_name, StampTriple* stamps,
                         bool* deletable) {
  FILESTATUS3 info;
  if (held_directory == no_directory ||
      DosQueryEntryInfo(held_directory, entry_name, FIL_STANDARD, &info, sizeof info) != NO_ERROR)
    return 1;
  *deletable = (info.attrFile & (FILE_DIRECTORY | FILE_READONLY | FILE_SYSTEM)) == 0;
  const int32_t last_write = convert_stamp(info.fdateLastWrite, info.ftimeLastWrite, 0);
  stamps->last_write = last_write;
  // Words equal to the last write's give its value, fallback or not: an untouched file's
  // stamps are one moment, converted once.
  const auto same_as_write = [&info](USHORT date, USHORT time) {
    return date == info.fdateLastWrite && time == info.ftimeLastWrite;
  };
  stamps->last_access = same_as_write(info.fdateLastAccess, info.ftimeLastAccess)
                            ? last_write
                            : convert_stamp(info.fdateLastAccess, info.ftimeLastAccess, last_write);
  stamps->creation = same_as_write(info.fdateCreation, info.ftimeCreation)
                         ? last_write
                         : convert_stamp(info.fdateCreation, info.ftimeCreation, last_write);
  return 0;
}

int32_t platform_current_calendar_seconds() {
  DATETIME now{};
  DosGetDateTime(&now);
  return local_to_calendar(
      clock_local_time(now.year, now.month, now.day, now.hours, now.minutes, now.seconds));
}

void platform_exit(int status) {
  DosExit(EXIT_PROCESS, static_cast<ULONG>(status));
}

void platform_query_version(uint8_t* major, uint8_t* minor) {
  ULONG version[2] = {0, 0};
  DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version);
  *major = static_cast<uint8_t>(version[0] & 0xFF);
  *minor = static_cast<uint8_t>(version[1] & 0xFF);
}
