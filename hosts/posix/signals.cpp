// DosExit and DosExitList, and what a signal that ends the process does first.
#include "signals.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "deleter.h"
#include "exit_list.h"
#include "os2.h"
#include "readahead.h"

namespace {

constexpr int guarded_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

ExitList exit_list = {};

volatile sig_atomic_t watched_child = 0;
volatile sig_atomic_t watched_terminal = -1;
termios watched_settings;
bool guarded = false;

// DosEnterMustComplete's depth, and the signal that came meanwhile: it ends the process
// when the outermost stretch is left. Only the process's own thread enters a stretch, and
// only there is an ending signal handled (the deleter threads block them all).
volatile sig_atomic_t must_complete_depth = 0;
volatile sig_atomic_t deferred_signal = 0;

void run_exit_list(ULONG termination) {
  while (const PFNEXITLIST routine = exit_list.pop_last()) routine(termination);
}

// Everything here is safe in a signal handler: kill, waitpid, unlink, tcsetattr, raise.
// No queued deletion is made after the signal; the exit list's own deletion then no longer
// waits for them. No stamp is read ahead after it either. Within a stretch that must
// complete, the rest waits until it is left.
void end_by_signal(int signal_number) {
  host_stop_deletions();
  host_stop_reads_ahead();
  if (must_complete_depth > 0) {
    if (deferred_signal == 0) deferred_signal = signal_number;
    return;
  }
  const pid_t child = static_cast<pid_t>(watched_child);
  if (child > 0) {
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  run_exit_list(TC_KILLPROCESS);
  if (watched_terminal >= 0) tcsetattr(watched_terminal, TCSANOW, &watched_settings);
  signal(signal_number, SIG_DFL);
  raise(signal_number);   // delivered with the default action once this handler returns
}

}  // namespace

void host_ignore_sigpipe() {
  static bool ignored = false;
  if (ignored) return;
  ignored = true;
  signal(SIGPIPE, SIG_IGN);
}

void host_guard_ending() {
  if (guarded) return;
  guarded = true;
  struct sigaction guard = {};
  guard.sa_handler = end_by_signal;
  sigemptyset(&guard.sa_mask);
  for (int signal_number : guarded_signals) sigaddset(&guard.sa_mask, signal_number);
  for (int signal_number : guarded_signals) {
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    sigaction(signal_number, &guard, nullptr);
  }
}

void host_block_ending(sigset_t* previous) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : guarded_signals) sigaddset(&blocked, signal_number);
  sigprocmask(SIG_BLOCK, &blocked, previous);
}

void host_watch_child(pid_t child) {
  watched_child = child;
}

void host_watch_terminal(int fd, const termios* saved) {
  sigset_t previous;
  host_block_ending(&previous);
  if (saved != nullptr) watched_settings = *saved;
  watched_terminal = fd;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The compiler keeps the stretch's own memory accesses between the two counts.
APIRET DosEnterMustComplete(ULONG* nesting) {
  must_complete_depth = must_complete_depth + 1;
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  if (nesting != nullptr) *nesting = static_cast<ULONG>(must_complete_depth);
  return NO_ERROR;
}

// A signal that came within the stretch is raised again, now to be handled whole; one that
// comes after the count is down is handled whole anyway.
APIRET DosExitMustComplete(ULONG* nesting) {
  if (must_complete_depth == 0) return ERROR_ALREADY_RESET;
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  must_complete_depth = must_complete_depth - 1;
  if (nesting != nullptr) *nesting = static_cast<ULONG>(must_complete_depth);
  if (must_complete_depth == 0 && deferred_signal != 0) {
    const int signal_number = deferred_signal;
    deferred_signal = 0;
    raise(signal_number);
  }
  return NO_ERROR;
}

// The list changes with the guarded signals blocked, so a handler never sees it half done.
APIRET DosExitList(ULONG order, PFNEXITLIST routine) {
  if (routine == nullptr) return ERROR_INVALID_PARAMETER;
  host_guard_ending();
  sigset_t previous;
  host_block_ending(&previous);
  const APIRET result = exit_list.change(order, routine);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

void DosExit(ULONG action, ULONG result) {
  (void)action;   // the tools' one thread: ending it ends the process
  host_finish_deletions();   // a signal meanwhile still ends the run without the rest
  host_stop_reads_ahead();
  sigset_t previous;
  host_block_ending(&previous);
  run_exit_list(TC_EXIT);
  exit(static_cast<int>(result));
}
