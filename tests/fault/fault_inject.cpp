// Preloaded into the tools and the cmd they start (LD_PRELOAD, which the tools pass on), or
// into the schedule's runner (which passes it on to no cleaner), it
// counts the calls of the C library functions below, process by process and function by
// function, and makes one of them fail:
//   FAULT_INJECT_CALL  the function whose call fails (its name, as below);
//   FAULT_INJECT_AT    the number of that call, from 1, or several numbers separated by ','
//                      (at most failing_numbers_max), each call of them failing;
//   FAULT_INJECT_AS    how it fails: an errno value, or for read and write "short" (half the
//                      bytes asked for are moved, none of a single one) or "zero" (none, and
//                      no error), or for any "kill" (the process is killed there, by SIGKILL,
//                      as a crash or an oom kill ends it); without it the function's own
//                      errno of the table below;
//   FAULT_INJECT_IN    the programs it fails in, basenames of their executables separated
//                      by ',' ("purgeold2,cmd"); without it, every program;
//   FAULT_INJECT_LOG   every call counted is a line "PROGRAM FUNCTION NUMBER" of this file,
//                      the one failed "PROGRAM FUNCTION NUMBER failed".
//
// The functions are those through which the tools, cmd and the schedule's runner reach
// files, directories, other processes, the clock, the zone and memory; not those that cannot fail here (getenv,
// geteuid, the signal masks), nor those that matter on a terminal only (the runs have none),
// nor what the C library calls inside itself (cmd's stdio writes its messages so).
//
// A signal handler of the tools deletes the listing file through these wrappers: the counts
// are lock-free atomics, the log is one write(2) per line, the real functions are found
// before main. Built without the sanitizers, whose runtime then comes after it (the runs
// set verify_asan_link_order=0).
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <type_traits>

#include "plain_digits.h"

namespace {

enum Call {
  call_open, call_openat, call_close, call_read, call_write, call_fstat, call_fstatat,
  call_statx, call_fstatvfs, call_stat, call_lstat, call_access, call_readlink, call_readlinkat, call_fcntl,
  call_flock, call_unlinkat, call_unlink, call_fdopendir, call_readdir, call_closedir, call_getdents64,
  call_posix_spawn,
  call_waitpid, call_pthread_create, call_clock_gettime, call_localtime_r, call_uname,
  call_getrlimit, call_malloc, call_realloc, call_mkdir, call_mkdirat, call_fchdir, call_dup,
  call_pipe2, call_ppoll, call_fchmod, call_fsync, call_renameat, call_fgetxattr, call_getxattr,
  call_count
};

struct Wrapped {
  const char* name;
  int error_number;   // what its failure reports unless FAULT_INJECT_AS says otherwise
  void* real;
  std::atomic<long> calls;
};

// The errors are ones the kernel gives for each call on a bad day: an I/O error, a full
// descriptor table, a full disk, no memory, no more processes or threads, no more locks.
Wrapped wrapped[call_count] = {
    {"open", EMFILE, nullptr, {0}},        {"openat", EMFILE, nullptr, {0}},
    {"close", EIO, nullptr, {0}},          {"read", EIO, nullptr, {0}},
    {"write", ENOSPC, nullptr, {0}},       {"fstat", EIO, nullptr, {0}},
    {"fstatat", EIO, nullptr, {0}},        {"statx", EIO, nullptr, {0}},
    {"fstatvfs", EIO, nullptr, {0}},
    {"stat", EIO, nullptr, {0}},           {"lstat", EIO, nullptr, {0}},
    {"access", EACCES, nullptr, {0}},      {"readlink", EIO, nullptr, {0}},
    {"readlinkat", EIO, nullptr, {0}},     {"fcntl", EINVAL, nullptr, {0}},
    {"flock", ENOLCK, nullptr, {0}},
    {"unlinkat", EIO, nullptr, {0}},       {"unlink", EIO, nullptr, {0}},
    {"fdopendir", ENOMEM, nullptr, {0}},   {"readdir", EIO, nullptr, {0}},
    {"closedir", EIO, nullptr, {0}},       {"getdents64", EIO, nullptr, {0}},
    {"posix_spawn", EAGAIN, nullptr, {0}}, {"waitpid", ECHILD, nullptr, {0}},
    {"pthread_create", EAGAIN, nullptr, {0}}, {"clock_gettime", EINVAL, nullptr, {0}},
    {"localtime_r", EOVERFLOW, nullptr, {0}}, {"uname", EFAULT, nullptr, {0}},
    {"getrlimit", EINVAL, nullptr, {0}},   {"malloc", ENOMEM, nullptr, {0}},
    {"realloc", ENOMEM, nullptr, {0}},     {"mkdir", ENOSPC, nullptr, {0}},
    {"mkdirat", ENOSPC, nullptr, {0}},     {"fchdir", EIO, nullptr, {0}},
    {"dup", EMFILE, nullptr, {0}},         {"pipe2", EMFILE, nullptr, {0}},
    {"ppoll", ENOMEM, nullptr, {0}},
    {"fchmod", EIO, nullptr, {0}},         {"fsync", EIO, nullptr, {0}},
    {"renameat", ENOSPC, nullptr, {0}},
    {"fgetxattr", EIO, nullptr, {0}},      {"getxattr", EIO, nullptr, {0}},
};

enum class Failure { none, error, short_transfer, zero_transfer, kill };

// Calls made before the settings are taken (the C library's and other libraries' own start)
// are neither counted nor failed, in a clean run and a failed one alike.
bool ready = false;
bool applies = false;        // this program is one that FAULT_INJECT_IN names
int failing_call = -1;
constexpr int failing_numbers_max = 64;
long failing_numbers[failing_numbers_max];
int failing_count = 0;
Failure failure_kind = Failure::error;
int failure_errno = 0;
int log_fd = -1;
char program[64] = "?";
bool resolving = false;

template <typename F>
F real(Call call) {
  Wrapped& w = wrapped[call];
  // Only before the settings are taken can it be missing; one thread runs then. dlsym may
  // allocate: a malloc it makes meanwhile finds the flag set and gets nothing.
  if (w.real == nullptr && !resolving) {
    resolving = true;
    w.real = dlsym(RTLD_NEXT, w.name);
    resolving = false;
  }
  return reinterpret_cast<F>(w.real);
}

size_t put_text(char* at, const char* text) {
  const size_t length = strlen(text);
  memcpy(at, text, length);
  return length;
}

void log_call(Call call, long number, bool failing) {
  char line[128];
  size_t length = put_text(line, program);
  line[length++] = ' ';
  length += put_text(line + length, wrapped[call].name);
  line[length++] = ' ';
  length += put_number(line + length, number);
  if (failing) length += put_text(line + length, " failed");
  line[length++] = '\n';
  syscall(SYS_write, log_fd, line, length);   // one write: the lines of two threads never mix
}

bool failing_at(long number) {
  for (int i = 0; i < failing_count; ++i)
    if (failing_numbers[i] == number) return true;
  return false;
}

// Counts the call; how it is to fail, Failure::none for all calls but the chosen ones.
Failure count_call(Call call) {
  if (!ready) return Failure::none;
  const long number = wrapped[call].calls.fetch_add(1) + 1;
  const bool failing = applies && call == failing_call && failing_at(number);
  if (log_fd >= 0) log_call(call, number, failing);
  if (failing && failure_kind == Failure::kill) syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
  return failing ? failure_kind : Failure::none;
}

int error_of(Call call) {
  return failure_errno != 0 ? failure_errno : wrapped[call].error_number;
}

// The failure as these functions report one: errno, and -1 or a null pointer.
template <typename T>
T failed(Call call) {
  errno = error_of(call);
  if constexpr (std::is_pointer_v<T>) return nullptr;
  else return static_cast<T>(-1);
}

bool names_this_program(const char* list) {
  const size_t length = strlen(program);
  for (const char* at = list; *at != '\0';) {
    const char* end = strchr(at, ',');
    const size_t item = end != nullptr ? static_cast<size_t>(end - at) : strlen(at);
    if (item == length && strncmp(at, program, length) == 0) return true;
    if (end == nullptr) break;
    at = end + 1;
  }
  return false;
}

void take_program_name() {
  char exe[4096];
  const long length = syscall(SYS_readlink, "/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return;
  exe[length] = '\0';
  const char* slash = strrchr(exe, '/');
  const char* base = slash != nullptr ? slash + 1 : exe;
  if (strlen(base) < sizeof program) memcpy(program, base, strlen(base) + 1);
}

void take_failure() {
  const char* call = getenv("FAULT_INJECT_CALL");
  const char* at = getenv("FAULT_INJECT_AT");
  if (call == nullptr || at == nullptr) return;
  for (int i = 0; i < call_count; ++i)
    if (strcmp(wrapped[i].name, call) == 0) failing_call = i;
  for (char* end = nullptr; failing_count < failing_numbers_max; at = end + 1) {
    failing_numbers[failing_count++] = strtol(at, &end, 10);
    if (*end != ',') break;
  }
  const char* as = getenv("FAULT_INJECT_AS");
  if (as == nullptr) return;
  if (strcmp(as, "short") == 0) failure_kind = Failure::short_transfer;
  else if (strcmp(as, "zero") == 0) failure_kind = Failure::zero_transfer;
  else if (strcmp(as, "kill") == 0) failure_kind = Failure::kill;
  else failure_errno = static_cast<int>(strtol(as, nullptr, 10));
}

__attribute__((constructor)) void take_settings() {
  for (int i = 0; i < call_count; ++i) real<void*>(static_cast<Call>(i));
  take_program_name();
  take_failure();
  const char* in = getenv("FAULT_INJECT_IN");
  applies = in == nullptr || names_this_program(in);
  const char* log_path = getenv("FAULT_INJECT_LOG");
  if (log_path != nullptr)
    log_fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  ready = true;
}

// open and openat take a third argument only when they may create a file.
bool takes_mode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// read and write: an error, or fewer bytes moved than asked for.
size_t transfer_size(Failure failure, size_t count) {
  if (failure == Failure::short_transfer) return count / 2;
  return failure == Failure::zero_transfer ? 0 : count;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = takes_mode(flags) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (count_call(call_open) != Failure::none) return failed<int>(call_open);
  return real<decltype(&open)>(call_open)(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = takes_mode(flags) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (count_call(call_openat) != Failure::none) return failed<int>(call_openat);
  return real<decltype(&openat)>(call_openat)(directory, path, flags, mode);
}

// Linux lets go of the descriptor whatever close reports: it fails after closing.
int close(int fd) {
  const Failure failure = count_call(call_close);
  const int result = real<decltype(&close)>(call_close)(fd);
  return failure != Failure::none ? failed<int>(call_close) : result;
}

ssize_t read(int fd, void* buffer, size_t count) {
  const Failure failure = count_call(call_read);
  if (failure == Failure::error) return failed<ssize_t>(call_read);
  if (failure == Failure::zero_transfer) return 0;
  return real<decltype(&read)>(call_read)(fd, buffer, transfer_size(failure, count));
}

ssize_t write(int fd, const void* bytes, size_t count) {
  const Failure failure = count_call(call_write);
  if (failure == Failure::error) return failed<ssize_t>(call_write);
  if (failure == Failure::zero_transfer) return 0;
  return real<decltype(&write)>(call_write)(fd, bytes, transfer_size(failure, count));
}

int fstat(int fd, struct stat* status) {
  if (count_call(call_fstat) != Failure::none) return failed<int>(call_fstat);
  return real<decltype(&fstat)>(call_fstat)(fd, status);
}

int fstatat(int directory, const char* path, struct stat* status, int flags) {
  if (count_call(call_fstatat) != Failure::none) return failed<int>(call_fstatat);
  return real<decltype(&fstatat)>(call_fstatat)(directory, path, status, flags);
}

int statx(int directory, const char* path, int flags, unsigned int mask, struct statx* status) {
  if (count_call(call_statx) != Failure::none) return failed<int>(call_statx);
  return real<decltype(&statx)>(call_statx)(directory, path, flags, mask, status);
}

// The cleaner asks how the held directory's file system is mounted (noatime or not).
int fstatvfs(int fd, struct statvfs* status) {
  if (count_call(call_fstatvfs) != Failure::none) return failed<int>(call_fstatvfs);
  return real<decltype(&fstatvfs)>(call_fstatvfs)(fd, status);
}

int stat(const char* path, struct stat* status) {
  if (count_call(call_stat) != Failure::none) return failed<int>(call_stat);
  return real<decltype(&stat)>(call_stat)(path, status);
}

int lstat(const char* path, struct stat* status) {
  if (count_call(call_lstat) != Failure::none) return failed<int>(call_lstat);
  return real<decltype(&lstat)>(call_lstat)(path, status);
}

int access(const char* path, int mode) {
  if (count_call(call_access) != Failure::none) return failed<int>(call_access);
  return real<decltype(&access)>(call_access)(path, mode);
}

ssize_t readlink(const char* path, char* target, size_t size) {
  if (count_call(call_readlink) != Failure::none) return failed<ssize_t>(call_readlink);
  return real<decltype(&readlink)>(call_readlink)(path, target, size);
}

ssize_t readlinkat(int directory, const char* path, char* target, size_t size) {
  if (count_call(call_readlinkat) != Failure::none) return failed<ssize_t>(call_readlinkat);
  return real<decltype(&readlinkat)>(call_readlinkat)(directory, path, target, size);
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) {
  if (count_call(call_fgetxattr) != Failure::none) return failed<ssize_t>(call_fgetxattr);
  return real<decltype(&fgetxattr)>(call_fgetxattr)(fd, name, value, size);
}

ssize_t getxattr(const char* path, const char* name, void* value, size_t size) {
  if (count_call(call_getxattr) != Failure::none) return failed<ssize_t>(call_getxattr);
  return real<decltype(&getxattr)>(call_getxattr)(path, name, value, size);
}

// The commands used here take an int or nothing; a pointer argument goes through as a word.
int fcntl(int fd, int command, ...) {
  va_list rest;
  va_start(rest, command);
  void* argument = va_arg(rest, void*);
  va_end(rest);
  if (count_call(call_fcntl) != Failure::none) return failed<int>(call_fcntl);
  return real<decltype(&fcntl)>(call_fcntl)(fd, command, argument);
}

int flock(int fd, int operation) {
  if (count_call(call_flock) != Failure::none) return failed<int>(call_flock);
  return real<decltype(&flock)>(call_flock)(fd, operation);
}

int unlinkat(int directory, const char* path, int flags) {
  if (count_call(call_unlinkat) != Failure::none) return failed<int>(call_unlinkat);
  return real<decltype(&unlinkat)>(call_unlinkat)(directory, path, flags);
}

int unlink(const char* path) {
  if (count_call(call_unlink) != Failure::none) return failed<int>(call_unlink);
  return real<decltype(&unlink)>(call_unlink)(path);
}

DIR* fdopendir(int fd) {
  if (count_call(call_fdopendir) != Failure::none) return failed<DIR*>(call_fdopendir);
  return real<decltype(&fdopendir)>(call_fdopendir)(fd);
}

dirent* readdir(DIR* directory) {
  if (count_call(call_readdir) != Failure::none) return failed<dirent*>(call_readdir);
  return real<decltype(&readdir)>(call_readdir)(directory);
}

// cmd reads its directory so, a block of entries at a time.
ssize_t getdents64(int fd, void* block, size_t size) {
  if (count_call(call_getdents64) != Failure::none) return failed<ssize_t>(call_getdents64);
  return real<decltype(&getdents64)>(call_getdents64)(fd, block, size);
}

// As close, it lets go of the stream and its descriptor first.
int closedir(DIR* directory) {
  const Failure failure = count_call(call_closedir);
  const int result = real<decltype(&closedir)>(call_closedir)(directory);
  return failure != Failure::none ? failed<int>(call_closedir) : result;
}

// It reports its error as its result, errno untouched.
int posix_spawn(pid_t* child, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  if (count_call(call_posix_spawn) != Failure::none) return error_of(call_posix_spawn);
  const auto real_spawn = real<decltype(&posix_spawn)>(call_posix_spawn);
  return real_spawn(child, path, actions, attributes, argv, envp);
}

// As where the kernel reaps the children itself (SIGCHLD ignored): the wait lasts until the
// child has ended, and then reports that there was none.
pid_t waitpid(pid_t child, int* status, int options) {
  const Failure failure = count_call(call_waitpid);
  const pid_t ended = real<decltype(&waitpid)>(call_waitpid)(child, status, options);
  return failure != Failure::none ? failed<pid_t>(call_waitpid) : ended;
}

// As posix_spawn, it reports its error as its result.
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  if (count_call(call_pthread_create) != Failure::none) return error_of(call_pthread_create);
  return real<decltype(&pthread_create)>(call_pthread_create)(thread, attributes, start, argument);
}

int clock_gettime(clockid_t clock, timespec* now) {
  if (count_call(call_clock_gettime) != Failure::none) return failed<int>(call_clock_gettime);
  return real<decltype(&clock_gettime)>(call_clock_gettime)(clock, now);
}

tm* localtime_r(const time_t* instant, tm* local) {
  if (count_call(call_localtime_r) != Failure::none) return failed<tm*>(call_localtime_r);
  return real<decltype(&localtime_r)>(call_localtime_r)(instant, local);
}

int uname(utsname* name) {
  if (count_call(call_uname) != Failure::none) return failed<int>(call_uname);
  return real<decltype(&uname)>(call_uname)(name);
}

int getrlimit(__rlimit_resource_t resource, rlimit* limit) {
  if (count_call(call_getrlimit) != Failure::none) return failed<int>(call_getrlimit);
  return real<decltype(&getrlimit)>(call_getrlimit)(resource, limit);
}

// Before the settings are taken, dlsym's own allocation finds no real malloc yet.
void* malloc(size_t size) {
  if (count_call(call_malloc) != Failure::none) return failed<void*>(call_malloc);
  const auto real_malloc = real<decltype(&malloc)>(call_malloc);
  return real_malloc != nullptr ? real_malloc(size) : nullptr;
}

void* realloc(void* block, size_t size) {
  if (count_call(call_realloc) != Failure::none) return failed<void*>(call_realloc);
  const auto real_realloc = real<decltype(&realloc)>(call_realloc);
  return real_realloc != nullptr ? real_realloc(block, size) : nullptr;
}

int mkdir(const char* path, mode_t mode) {
  if (count_call(call_mkdir) != Failure::none) return failed<int>(call_mkdir);
  return real<decltype(&mkdir)>(call_mkdir)(path, mode);
}

int mkdirat(int directory, const char* path, mode_t mode) {
  if (count_call(call_mkdirat) != Failure::none) return failed<int>(call_mkdirat);
  return real<decltype(&mkdirat)>(call_mkdirat)(directory, path, mode);
}

int fchdir(int fd) {
  if (count_call(call_fchdir) != Failure::none) return failed<int>(call_fchdir);
  return real<decltype(&fchdir)>(call_fchdir)(fd);
}

int dup(int fd) {
  if (count_call(call_dup) != Failure::none) return failed<int>(call_dup);
  return real<decltype(&dup)>(call_dup)(fd);
}

int pipe2(int fds[2], int flags) {
  if (count_call(call_pipe2) != Failure::none) return failed<int>(call_pipe2);
  return real<decltype(&pipe2)>(call_pipe2)(fds, flags);
}

int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (count_call(call_ppoll) != Failure::none) return failed<int>(call_ppoll);
  return real<decltype(&ppoll)>(call_ppoll)(fds, count, timeout, mask);
}

// The schedule's runner writes its metrics file so: a new file made whole, then renamed.
int fchmod(int fd, mode_t mode) {
  if (count_call(call_fchmod) != Failure::none) return failed<int>(call_fchmod);
  return real<decltype(&fchmod)>(call_fchmod)(fd, mode);
}

int fsync(int fd) {
  if (count_call(call_fsync) != Failure::none) return failed<int>(call_fsync);
  return real<decltype(&fsync)>(call_fsync)(fd);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
  if (count_call(call_renameat) != Failure::none) return failed<int>(call_renameat);
  return real<decltype(&renameat)>(call_renameat)(from_directory, from, to_directory, to);
}

}  // extern "C"
