// DosExecPgm, synchronous only: the program at the path given is started (the application
// name handed to CreateProcess, so nothing is searched for) and waited for. Its command line
// is what Windows hands any program: the program-name string, in double quotes when it holds
// a blank, a blank, and the argument string ("/c DIR /b SPEC > FILE" for the tools).
#include <string.h>

#include "win32.h"

#include "errorcode.h"
#include "hostpath.h"
#include "requests.h"
#include "signals.h"

namespace {

// The program name (260 characters and quotes), a blank and the argument string.
constexpr size_t command_line_max = 1024;
// An environment block handed over explicitly: "NAME=value\0...\0\0".
constexpr size_t environment_max = 8192;

constexpr DWORD ntstatus_error_severity = 0xC0000000u;

APIRET append_wide(wchar_t* line, size_t* used, const char* text, size_t length) {
  if (length == 0) return NO_ERROR;
  if (*used + length + 1 > command_line_max) return ERROR_BUFFER_OVERFLOW;
  const int converted = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text,
                                            static_cast<int>(length), line + *used,
                                            static_cast<int>(command_line_max - *used - 1));
  if (converted <= 0) return ERROR_BUFFER_OVERFLOW;
  *used += static_cast<size_t>(converted);
  line[*used] = L'\0';
  return NO_ERROR;
}

APIRET append_character(wchar_t* line, size_t* used, wchar_t character) {
  if (*used + 2 > command_line_max) return ERROR_BUFFER_OVERFLOW;
  line[(*used)++] = character;
  line[*used] = L'\0';
  return NO_ERROR;
}

// args is "progname\0arguments\0\0"; without args the program's own path is its name.
APIRET compose_command_line(const char* args, const char* program, wchar_t* line) {
  size_t used = 0;
  line[0] = L'\0';
  const char* name = args != nullptr ? args : program;
  const bool quoted = strpbrk(name, " \t") != nullptr;
  APIRET composed = NO_ERROR;
  if (quoted) composed = append_character(line, &used, L'"');
  if (composed == NO_ERROR) composed = append_wide(line, &used, name, strlen(name));
  if (composed == NO_ERROR && quoted) composed = append_character(line, &used, L'"');
  if (composed != NO_ERROR || args == nullptr) return composed;
  const char* arguments = args + strlen(args) + 1;
  if (*arguments == '\0') return NO_ERROR;
  composed = append_character(line, &used, L' ');
  if (composed == NO_ERROR) composed = append_wide(line, &used, arguments, strlen(arguments));
  return composed;
}

// The block's strings, converted as one run of characters (terminators included).
APIRET compose_environment(const char* env, wchar_t* block) {
  const char* end = env;
  while (*end != '\0') end += strlen(end) + 1;
  const size_t length = static_cast<size_t>(end - env) + 1;   // the closing NUL
  if (length > environment_max) return ERROR_BUFFER_OVERFLOW;
  const int converted = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, env,
                                            static_cast<int>(length), block,
                                            static_cast<int>(environment_max));
  if (converted <= 0) return ERROR_BUFFER_OVERFLOW;
  if (length == 1) block[1] = L'\0';   // an empty block still ends in two NULs
  return NO_ERROR;
}

// An exit code with both severity bits set is an NTSTATUS error: Windows ended the program
// for it. The processor's faults are traps, as OS/2 reports them; the rest were kills.
bool trap_status(DWORD code) {
  switch (code) {
    case STATUS_ACCESS_VIOLATION:
    case STATUS_IN_PAGE_ERROR:
    case STATUS_ILLEGAL_INSTRUCTION:
    case STATUS_PRIVILEGED_INSTRUCTION:
    case STATUS_INTEGER_DIVIDE_BY_ZERO:
    case STATUS_INTEGER_OVERFLOW:
    case STATUS_FLOAT_DIVIDE_BY_ZERO:
    case STATUS_FLOAT_INVALID_OPERATION:
    case STATUS_FLOAT_OVERFLOW:
    case STATUS_ARRAY_BOUNDS_EXCEEDED:
    case STATUS_STACK_OVERFLOW:
    case STATUS_STACK_BUFFER_OVERRUN:
    case STATUS_HEAP_CORRUPTION:
      return true;
    default:
      return false;
  }
}

void record_end(DWORD code, RESULTCODES* result) {
  result->codeResult = code;
  if ((code & ntstatus_error_severity) != ntstatus_error_severity) {
    result->codeTerminate = TC_EXIT;
    return;
  }
  result->codeTerminate = trap_status(code) ? TC_TRAP : TC_KILLPROCESS;
}

// The child gets the three standard handles as inheritable copies, and nothing else of
// this process's (the services open every handle of their own uninheritable).
struct StandardCopies {
  HANDLE handles[3] = {nullptr, nullptr, nullptr};
  ~StandardCopies() {
    for (HANDLE handle : handles)
      if (handle != nullptr) CloseHandle(handle);
  }
};

void copy_standard_handles(StandardCopies* copies, STARTUPINFOW* startup) {
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    const HANDLE own = GetStdHandle(which[i]);
    if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copies->handles[i], 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  }
  startup->dwFlags |= STARTF_USESTDHANDLES;
  startup->hStdInput = copies->handles[0];
  startup->hStdOutput = copies->handles[1];
  startup->hStdError = copies->handles[2];
}

}  // namespace

APIRET DosExecPgm(char* fail_name, LONG fail_name_size, ULONG flags, const char* args,
                  const char* env, RESULTCODES* result, const char* program) {
  host_fail_critical_errors();
  host_stop_if_ending();
  const APIRET request = check_exec_request(fail_name, &fail_name_size, flags, result, program);
  if (request != NO_ERROR) return request;

  wchar_t application[host_path_max];
  APIRET prepared = host_wide_path(program, application, host_path_max);
  static wchar_t command_line[command_line_max];
  if (prepared == NO_ERROR) prepared = compose_command_line(args, program, command_line);
  static wchar_t environment[environment_max];
  if (prepared == NO_ERROR && env != nullptr) prepared = compose_environment(env, environment);
  if (prepared != NO_ERROR) return exec_start_failure(prepared, program, fail_name, fail_name_size);

  host_guard_ending();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  StandardCopies copies;
  copy_standard_handles(&copies, &startup);
  PROCESS_INFORMATION started = {};
  const DWORD creation = env != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0;
  host_hold_ending();
  const bool ran = CreateProcessW(application, command_line, nullptr, nullptr, TRUE, creation,
                                  env != nullptr ? environment : nullptr, nullptr, &startup,
                                  &started) != 0;
  const DWORD start_error = GetLastError();
  host_release_ending(ran ? started.hProcess : nullptr);
  if (!ran) return exec_start_failure(host_error(start_error), program, fail_name, fail_name_size);
  CloseHandle(started.hThread);

  WaitForSingleObject(started.hProcess, INFINITE);
  host_forget_child();
  host_stop_if_ending();
  DWORD code = 0;
  const bool known = GetExitCodeProcess(started.hProcess, &code) != 0;
  CloseHandle(started.hProcess);
  if (!known) return ERROR_INVALID_HANDLE;
  record_end(code, result);
  return NO_ERROR;
}
