// DosExit and DosExitList, and how a console event (Ctrl-C, Ctrl-Break, the console closed,
// the user logging off) ends the process: the program that DosExecPgm waits for is ended,
// the exit-list routines run, and the process ends as Windows ends it for Ctrl-C.
// Windows runs the console handler on a thread of its own while the main thread goes on:
// once the ending has begun, the main thread stops at its next service call.
#include <stdlib.h>

#include <atomic>

#include "exit_list.h"
#include "signals.h"

namespace {

constexpr DWORD child_end_wait_ms = 5000;

ExitList exit_list = {};

// Guards the exit list and the watched child between the main thread and the handler.
SRWLOCK ending_lock = SRWLOCK_INIT;
HANDLE watched_child = nullptr;
std::atomic<bool> ending{false};        // once DosExit or a console event has begun
std::atomic<DWORD> ending_thread{0};    // the thread that carries the ending out
bool guarded = false;

// Held shared by the main thread through a stretch that must complete, and taken by the
// handler before the exit list runs: the routines then find whatever the stretch did whole.
// The depth is the main thread's; the thread that carries an ending out counts none.
SRWLOCK must_complete_lock = SRWLOCK_INIT;
ULONG must_complete_depth = 0;

bool carries_the_ending() {
  return ending && ending_thread == GetCurrentThreadId();
}

// Each routine is taken off the list under the lock and run outside it.
void run_exit_list(ULONG termination) {
  for (;;) {
    AcquireSRWLockExclusive(&ending_lock);
    const PFNEXITLIST routine = exit_list.pop_last();
    ReleaseSRWLockExclusive(&ending_lock);
    if (routine == nullptr) return;
    routine(termination);
  }
}

// Only one thread carries the ending out; another that comes to it waits for the process
// to end.
void begin_ending() {
  bool expected = false;
  if (!ending.compare_exchange_strong(expected, true)) {
    for (;;) Sleep(INFINITE);
  }
  ending_thread = GetCurrentThreadId();
}

BOOL WINAPI end_by_console_event(DWORD event) {
  (void)event;   // every event that reaches a handler ends the process
  begin_ending();
  AcquireSRWLockExclusive(&ending_lock);
  if (watched_child != nullptr) {
    TerminateProcess(watched_child, static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    WaitForSingleObject(watched_child, child_end_wait_ms);
  }
  ReleaseSRWLockExclusive(&ending_lock);
  AcquireSRWLockExclusive(&must_complete_lock);   // never given back: the process ends
  run_exit_list(TC_KILLPROCESS);
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace

void host_guard_ending() {
  if (guarded) return;
  guarded = true;
  SetConsoleCtrlHandler(end_by_console_event, TRUE);
}

void host_fail_critical_errors() {
  static bool set = false;
  if (set) return;
  set = true;
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// Within a stretch that must complete, the main thread goes on to its end.
void host_stop_if_ending() {
  if (!ending) return;
  if (ending_thread == GetCurrentThreadId() || must_complete_depth > 0) return;
  for (;;) Sleep(INFINITE);
}

void host_hold_ending() {
  AcquireSRWLockExclusive(&ending_lock);
  if (ending) {
    ReleaseSRWLockExclusive(&ending_lock);
    host_stop_if_ending();
  }
}

void host_release_ending(HANDLE child) {
  watched_child = child;
  ReleaseSRWLockExclusive(&ending_lock);
}

// Given up under the lock, so the handler never ends a process through a handle that has
// been closed meanwhile.
void host_forget_child() {
  AcquireSRWLockExclusive(&ending_lock);
  watched_child = nullptr;
  ReleaseSRWLockExclusive(&ending_lock);
}

// The outermost stretch takes the lock; once an ending has begun, the main thread stops at
// the start of a stretch, or at its end.
APIRET DosEnterMustComplete(ULONG* nesting) {
  if (carries_the_ending()) return NO_ERROR;
  if (must_complete_depth == 0) {
    host_stop_if_ending();
    AcquireSRWLockShared(&must_complete_lock);
  }
  ++must_complete_depth;
  if (nesting != nullptr) *nesting = must_complete_depth;
  return NO_ERROR;
}

APIRET DosExitMustComplete(ULONG* nesting) {
  if (carries_the_ending()) return NO_ERROR;
  if (must_complete_depth == 0) return ERROR_ALREADY_RESET;
  --must_complete_depth;
  if (nesting != nullptr) *nesting = must_complete_depth;
  if (must_complete_depth == 0) {
    ReleaseSRWLockShared(&must_complete_lock);
    host_stop_if_ending();
  }
  return NO_ERROR;
}

APIRET DosExitList(ULONG order, PFNEXITLIST routine) {
  if (routine == nullptr) return ERROR_INVALID_PARAMETER;
  host_guard_ending();
  AcquireSRWLockExclusive(&ending_lock);
  const APIRET result = exit_list.change(order, routine);
  ReleaseSRWLockExclusive(&ending_lock);
  return result;
}

void DosExit(ULONG action, ULONG result) {
  (void)action;   // one thread of the tool's own: ending it ends the process
  begin_ending();
  run_exit_list(TC_EXIT);
  exit(static_cast<int>(result));
}
