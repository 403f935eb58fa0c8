// DosExecPgm, synchronous only: the program is started directly (no shell, no PATH
// search) and waited for. A signal that ends the process while it waits ends the child too.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include "deleter.h"
#include "errorcode.h"
#include "hostpath.h"
#include "os2.h"
#include "requests.h"
#include "signals.h"

extern char** environ;

namespace {

// The child's argument vector: program name, first word, rest.
constexpr size_t child_argv_max = 4;
// The first word of the argument string is copied to be terminated; "/c" in practice.
constexpr size_t first_word_max = 256;
// An environment block handed over explicitly: "NAME=value\0...\0\0".
constexpr size_t child_env_max = 512;

struct ChildArguments {
  char first_word[first_word_max];
  char* argv[child_argv_max];
};

// args is "progname\0arguments\0\0"; the child gets {progname, the arguments up to their
// first blank, the rest after that blank when there is any}, as CMD.EXE would split "/c ...".
APIRET split_arguments(const char* args, const char* program, ChildArguments* child) {
  size_t count = 0;
  if (args == nullptr) {
    child->argv[count++] = const_cast<char*>(program);
    child->argv[count] = nullptr;
    return NO_ERROR;
  }
  child->argv[count++] = const_cast<char*>(args);
  const char* arguments = args + strlen(args) + 1;
  if (*arguments != '\0') {
    const char* blank = strchr(arguments, ' ');
    const size_t word_length = blank ? static_cast<size_t>(blank - arguments) : strlen(arguments);
    if (word_length >= first_word_max) return ERROR_BUFFER_OVERFLOW;
    memcpy(child->first_word, arguments, word_length);
    child->first_word[word_length] = '\0';
    child->argv[count++] = child->first_word;
    if (blank != nullptr && blank[1] != '\0') child->argv[count++] = const_cast<char*>(blank + 1);
  }
  child->argv[count] = nullptr;
  return NO_ERROR;
}

APIRET split_environment(const char* env, char** envp) {
  size_t count = 0;
  for (const char* entry = env; *entry != '\0'; entry += strlen(entry) + 1) {
    if (count + 1 >= child_env_max) return ERROR_BUFFER_OVERFLOW;
    envp[count++] = const_cast<char*>(entry);
  }
  envp[count] = nullptr;
  return NO_ERROR;
}

bool trap_signal(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGILL || signal_number == SIGFPE ||
         signal_number == SIGBUS;
}

void record_end(int status, RESULTCODES* result) {
  if (WIFEXITED(status)) {
    result->codeTerminate = TC_EXIT;
    result->codeResult = static_cast<ULONG>(WEXITSTATUS(status));
    return;
  }
  const int signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result->codeTerminate = trap_signal(signal_number) ? TC_TRAP : TC_KILLPROCESS;
  result->codeResult = static_cast<ULONG>(signal_number);
}

APIRET wait_for_child(pid_t child, RESULTCODES* result) {
  int status = 0;
  pid_t ended;
  do {
    ended = waitpid(child, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) return host_failure(ERROR_WAIT_NO_CHILDREN, errno);   // reaped elsewhere (SIGCHLD ignored)
  record_end(status, result);
  return NO_ERROR;
}

// The child starts with SIGPIPE at its default, which this process ignores for itself,
// and with the signal mask of the caller. It is watched before a signal can end the
// process, so that it never goes on alone.
int spawn_watched(pid_t* child, const char* host_program, char* const* argv, char* const* envp) {
  sigset_t caller_mask;
  host_block_ending(&caller_mask);
  posix_spawnattr_t attributes;
  int spawned = posix_spawnattr_init(&attributes);
  if (spawned == 0) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &caller_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    spawned = posix_spawn(child, host_program, nullptr, &attributes, argv, envp);
    posix_spawnattr_destroy(&attributes);
  }
  if (spawned == 0) host_watch_child(*child);
  sigprocmask(SIG_SETMASK, &caller_mask, nullptr);
  return spawned;
}

}  // namespace

APIRET DosExecPgm(char* fail_name, LONG fail_name_size, ULONG flags, const char* args,
                  const char* env, RESULTCODES* result, const char* program) {
  host_finish_deletions();   // a service that takes a path (deleter.h)
  const APIRET request = check_exec_request(fail_name, &fail_name_size, flags, result, program);
  if (request != NO_ERROR) return request;

  ChildArguments child_arguments;
  const APIRET split = split_arguments(args, program, &child_arguments);
  if (split != NO_ERROR) return exec_start_failure(split, program, fail_name, fail_name_size);

  char* explicit_env[child_env_max];
  char** envp = environ;
  if (env != nullptr) {
    const APIRET env_split = split_environment(env, explicit_env);
    if (env_split != NO_ERROR) return exec_start_failure(env_split, program, fail_name, fail_name_size);
    envp = explicit_env;
  }

  char host_program[host_path_max];
  const APIRET translated = host_path_from_os2(program, host_program, sizeof host_program);
  if (translated != NO_ERROR) return exec_start_failure(translated, program, fail_name, fail_name_size);

  // posix_spawn reports a failed exec (missing, not executable, bad format) as its result.
  host_guard_ending();
  pid_t child = 0;
  const int spawn_error = spawn_watched(&child, host_program, child_arguments.argv, envp);
  if (spawn_error != 0)
    return exec_start_failure(host_error_from_errno(spawn_error, host_program), program, fail_name,
                         fail_name_size);
  const APIRET waited = wait_for_child(child, result);
  host_watch_child(0);
  return waited;
}
