// The reads ahead: a fixed window of names that the caller fills in the order told and up
// to four reader threads read, one entry's status per name, each name claimed in that order. The
// caller collects the reads in the same order; a name of its turn that no reader has claimed
// yet it claims and reads itself, so it never waits for a reader that is behind.
#include "readahead.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <atomic>

#include "threads.h"

namespace {

constexpr uint32_t window_slots = 128;      // names told and not yet collected, at most
static_assert((window_slots & (window_slots - 1)) == 0, "the counts wrap around onto the window");
// An entry's read takes a few microseconds: up to four threads keep ahead of a caller
// that reports what they read, and the reads of one directory take no lock of it, so they
// overlap whole. More than the CPUs would only take turns.
constexpr uint32_t readers_max = 4;
// A reader is woken, or another started, when this many more names wait: one wake-up for
// a run of names, not for each.
constexpr uint32_t wake_batch = 16;
constexpr int read_spins = 256;             // looks at a read under way before sleeping on it
constexpr size_t reader_stack_size = 256 * 1024;

struct AheadRead {
  int directory;
  char name[NAME_MAX + 1];
  EntryStatus status;
  int error_number;                  // 0, or the read's errno; stored before the mark
  std::atomic<uint32_t> read_mark;   // its number + 1 once read; anything else: not yet
};

// Names told, and claimed by a reader (or by the caller, in its turn), since the start;
// the counts wrap around together. collected is the caller's alone.
AheadRead window[window_slots];
alignas(64) std::atomic<uint32_t> told{0};
alignas(64) std::atomic<uint32_t> claimed{0};
alignas(64) uint32_t collected = 0;

// The reads under way, and the bits that hold them off: a pause (the caller waits for a
// key, or lets the window go) and a stop (the process ends). Once either is set no read
// begins, and the one who set it waits until none is under way.
constexpr uint32_t pause_asked = 1u << 30;
constexpr uint32_t stop_asked = 1u << 31;
constexpr uint32_t reads_under_way_mask = pause_asked - 1;
std::atomic<uint32_t> read_gate{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "a signal handler sets the stop");

// Sleeping and waking; the counts spare a wake-up call when nobody sleeps.
pthread_mutex_t wake_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t names_waiting = PTHREAD_COND_INITIALIZER;
pthread_cond_t read_made = PTHREAD_COND_INITIALIZER;
std::atomic<uint32_t> readers_idle{0};
std::atomic<bool> caller_waiting{false};
std::atomic<uint32_t> caller_target{0};

// The caller's own: whether reading ahead is on, and how many readers it may and did start.
enum class Ahead { not_asked, on, off };
Ahead ahead = Ahead::not_asked;
uint32_t readers_allowed = 0;
uint32_t readers_started = 0;

bool reads_stopped() {
  return (read_gate.load() & stop_asked) != 0;
}

bool reads_held_off() {
  return (read_gate.load() & (stop_asked | pause_asked)) != 0;
}

bool begin_read() {
  uint32_t gate = read_gate.load();
  do {
    if ((gate & (stop_asked | pause_asked)) != 0) return false;
  } while (!read_gate.compare_exchange_weak(gate, gate + 1));
  return true;
}

// False when a stop has come meanwhile: it has waited for this read, and nothing after
// it may be touched.
bool end_read() {
  return (read_gate.fetch_sub(1) & stop_asked) == 0;
}

// Returns once no read is under way; only nanosleep, as in a signal handler.
void wait_out_reads() {
  const timespec pause = {0, 50 * 1000};
  while ((read_gate.load() & reads_under_way_mask) != 0) nanosleep(&pause, nullptr);
}

uint32_t names_unclaimed() {
  return told.load() - claimed.load();
}

void wake(pthread_cond_t* condition, bool all) {
  pthread_mutex_lock(&wake_lock);
  if (all) pthread_cond_broadcast(condition);
  else pthread_cond_signal(condition);
  pthread_mutex_unlock(&wake_lock);
}

// The number of the next name nobody has claimed; false when none waits.
bool claim_name(uint32_t* number) {
  uint32_t next = claimed.load();
  do {
    if (next == told.load()) return false;
  } while (!claimed.compare_exchange_weak(next, next + 1));
  *number = next;
  return true;
}

void read_entry(AheadRead* read) {
  read->error_number = read_entry_status(read->directory, read->name, &read->status);
}

void wait_for_names() {
  pthread_mutex_lock(&wake_lock);
  readers_idle.fetch_add(1);
  while (!reads_stopped() && (reads_held_off() || names_unclaimed() < wake_batch))
    pthread_cond_wait(&names_waiting, &wake_lock);
  readers_idle.fetch_sub(1);
  pthread_mutex_unlock(&wake_lock);
}

// Every flag and count is stored before the other side's is read (sequentially consistent
// atomics), and each side checks again under wake_lock: no wake-up is lost. A reader
// sleeps only while fewer than wake_batch names wait; the caller wakes one each time that
// many more are told (see tell_readers).
void* run_reader(void*) {
  for (;;) {
    if (!begin_read()) {
      if (reads_stopped()) return nullptr;
      wait_for_names();
      continue;
    }
    uint32_t number = 0;
    if (!claim_name(&number)) {
      if (!end_read()) return nullptr;
      wait_for_names();
      continue;
    }
    AheadRead& read = window[number % window_slots];
    read_entry(&read);
    read.read_mark.store(number + 1);
    if (!end_read()) return nullptr;
    if (caller_waiting.load() && caller_target.load() == number + 1) wake(&read_made, false);
  }
}

bool start_reader() {
  const bool started = host_start_thread(run_reader, reader_stack_size);
  if (started) ++readers_started;
  return started;
}

// As many readers as there are CPUs, four at most; none on one CPU, where a reader would
// only take turns with the caller.
uint32_t readers_for_cpus() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 0;
  const int count = CPU_COUNT(&cpus);
  if (count < 2) return 0;
  return static_cast<uint32_t>(count) < readers_max ? static_cast<uint32_t>(count) : readers_max;
}

// Each time wake_batch more names wait: an idle reader is woken, or with none idle another
// is started, up to those allowed. With none started and none to be, the caller reads all.
void tell_readers(uint32_t unclaimed) {
  if (unclaimed % wake_batch != 0) return;
  if (readers_idle.load() > 0) {
    wake(&names_waiting, false);
    return;
  }
  if (readers_started == readers_allowed || reads_held_off() || start_reader()) return;
  readers_allowed = readers_started;   // none more is tried
  if (readers_started == 0) ahead = Ahead::off;
}

void wait_for_read(uint32_t number) {
  const AheadRead& read = window[number % window_slots];
  for (int spin = 0; spin < read_spins; ++spin)
    if (read.read_mark.load() == number + 1) return;
  pthread_mutex_lock(&wake_lock);
  caller_target.store(number + 1);
  caller_waiting.store(true);
  while (read.read_mark.load() != number + 1 && !reads_stopped())
    pthread_cond_wait(&read_made, &wake_lock);
  caller_waiting.store(false);
  pthread_mutex_unlock(&wake_lock);
}

// The names told and not collected are read again: each is marked unread, and the claims go
// back to the first of them. Only while the reads are held off and none is under way.
void unread_names_not_collected() {
  const uint32_t end = told.load();
  for (uint32_t number = collected; number != end; ++number)
    window[number % window_slots].read_mark.store(number);
  claimed.store(collected);
}

void hold_off_reads() {
  read_gate.fetch_or(pause_asked);
  wait_out_reads();
}

void let_reads_go() {
  read_gate.fetch_and(~pause_asked);
  if (names_unclaimed() >= wake_batch && readers_idle.load() > 0) wake(&names_waiting, true);
}

}  // namespace

AheadTold host_tell_read_ahead(int directory, const char* name) {
  if (ahead == Ahead::not_asked) {
    readers_allowed = readers_for_cpus();
    ahead = readers_allowed > 0 ? Ahead::on : Ahead::off;
  }
  if (ahead != Ahead::on || reads_stopped()) return AheadTold::never;
  const size_t length = strlen(name);
  if (length >= sizeof window[0].name) return AheadTold::never;
  const uint32_t next = told.load();
  if (next - collected == window_slots) return AheadTold::full;
  AheadRead& read = window[next % window_slots];
  read.directory = directory;
  memcpy(read.name, name, length + 1);
  told.store(next + 1);
  tell_readers(next + 1 - claimed.load());
  return ahead == Ahead::on ? AheadTold::accepted : AheadTold::never;
}

bool host_collect_read_ahead(int directory, const char* name, EntryStatus* status, int* error_number) {
  const uint32_t number = collected;
  if (number == told.load()) return false;
  AheadRead& read = window[number % window_slots];
  if (strlen(name) >= sizeof read.name) return false;   // no such name is ever told
  if (read.directory != directory || strcmp(read.name, name) != 0) {
    host_drop_reads_ahead();
    ahead = Ahead::off;
    return false;
  }
  uint32_t unclaimed = number;
  if (claimed.compare_exchange_strong(unclaimed, number + 1)) {
    read_entry(&read);   // no reader got to it: read in its turn, as without any
  } else {
    wait_for_read(number);
  }
  memcpy(status, &read.status, sizeof read.status);
  *error_number = read.error_number;
  collected = number + 1;
  return true;
}

void host_pause_reads_ahead() {
  if (readers_started == 0) return;
  hold_off_reads();
  unread_names_not_collected();
}

void host_resume_reads_ahead() {
  if (readers_started == 0) return;
  let_reads_go();
}

void host_drop_reads_ahead() {
  if (collected == told.load()) return;
  hold_off_reads();
  collected = told.load();
  claimed.store(collected);
  read_gate.fetch_and(~pause_asked);
}

void host_stop_reads_ahead() {
  read_gate.fetch_or(stop_asked);
  wait_out_reads();
}
