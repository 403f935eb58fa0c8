// The deletion queue: a fixed ring of names that the process's own thread (the caller)
// fills and up to two deleter threads empty, an unlinkat per name, each name claimed in
// the order handed over. The removals count as made in that order too: one made out of
// turn waits, uncounted, until those before it are made. The caller waits only when the
// ring is full, for a name still in it, or for all of it.
#include "deleter.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "os2.h"
#include "threads.h"

namespace {

constexpr uint32_t ring_slots = 256;                 // removals that may wait at once
constexpr uint32_t refill_slots = ring_slots / 2;    // freed before a caller at a full ring goes on
constexpr uint32_t filter_slots = 4096;              // name hashes counted among those waiting
constexpr uint32_t outcome_slots = 2 * ring_slots;   // outcomes kept until they are asked for
// Unlinks in one directory take turns at its lock for part of their time; a second thread
// overlaps the rest (the lookup, the freeing), a third only adds to the waiting. The
// second starts, and is woken, only while enough removals wait to keep both busy.
constexpr uint32_t deleter_threads_max = 2;
constexpr uint32_t second_thread_from = 64;          // removals waiting
constexpr size_t deleter_stack_size = 256 * 1024;
static_assert((ring_slots & (ring_slots - 1)) == 0, "the counts wrap around onto the ring");

struct Removal {
  int directory;
  char name[NAME_MAX + 1];
  int error_number;   // the deleter's: 0 or unlinkat's errno, stored before its mark
  std::atomic<uint32_t> made_mark;   // its number + 1 once its unlinkat is made
};

// Removals handed over, claimed by a deleter and made (in turn) since the start; a slot is
// the caller's to fill again once its removal is made. The counts wrap around together.
Removal ring[ring_slots];
std::atomic<uint32_t> handed_over{0};
std::atomic<uint32_t> claimed{0};
std::atomic<uint32_t> made{0};

// The unlinks under way, and a bit that a stop sets: once it is set no unlink begins, and
// the stop waits until none is under way.
constexpr uint32_t stop_asked = 1u << 31;
std::atomic<uint32_t> unlink_gate{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "a signal handler sets the stop");

// Sleeping and waking; the counts spare a wake-up call when nobody sleeps.
pthread_mutex_t wake_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t removal_handed_over = PTHREAD_COND_INITIALIZER;
pthread_cond_t removal_made = PTHREAD_COND_INITIALIZER;
std::atomic<uint32_t> deleters_idle{0};
std::atomic<bool> caller_waiting{false};
std::atomic<uint32_t> caller_target{0};

// The caller's own: whether the first deleter was started, and how many are; for each
// slot, its name's hash; the names waiting counted by hash, brought up to date with made
// before each look, so that a count of 0 shows at once that a name waits for no removal.
enum class Deleter { not_started, started, unavailable };
Deleter deleter = Deleter::not_started;
uint32_t deleters_started = 0;
uint32_t handed_hash[ring_slots];
uint16_t waiting_by_hash[filter_slots];
uint32_t retired = 0;

// The caller's too: the outcomes of the removals made, oldest first, until they are asked for.
struct Outcome {
  char name[NAME_MAX + 1];
  int error_number;
};
Outcome outcomes[outcome_slots];
uint32_t outcomes_kept = 0;
uint32_t outcomes_given = 0;

// The outcome is whole before the count takes it in.
void keep_outcome(const char* name, int error_number) {
  if (outcomes_kept - outcomes_given == outcome_slots) ++outcomes_given;   // the oldest is lost
  Outcome& outcome = outcomes[outcomes_kept % outcome_slots];
  const size_t length = strnlen(name, sizeof outcome.name - 1);
  memcpy(outcome.name, name, length);
  outcome.name[length] = '\0';
  outcome.error_number = error_number;
  ++outcomes_kept;
}

// Once a stop has come, the removals handed over and not retired are told from the ring
// itself, in the order handed over, each whose unlinkat was made (its mark), in turn or out
// of it; the others are never made. The first to be told after the stop is the first not
// retired, since nothing is retired after a stop.
bool telling_after_stop = false;
uint32_t next_after_stop = 0;

void copy_name(char* to, size_t to_size, const char* name) {
  const size_t length = strnlen(name, to_size - 1);
  memcpy(to, name, length);
  to[length] = '\0';
}

uint32_t name_hash(const char* name) {
  uint32_t hash = 2166136261u;   // FNV-1a
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  return hash;
}

bool reached(uint32_t count, uint32_t target) {
  return static_cast<int32_t>(count - target) >= 0;
}

bool deletions_stopped() {
  return (unlink_gate.load() & stop_asked) != 0;
}

bool begin_unlink() {
  uint32_t gate = unlink_gate.load();
  do {
    if ((gate & stop_asked) != 0) return false;
  } while (!unlink_gate.compare_exchange_weak(gate, gate + 1));
  return true;
}

// False when a stop has come meanwhile: it has waited for this unlink, and nothing after
// it counts.
bool end_unlink() {
  return (unlink_gate.fetch_sub(1) & stop_asked) == 0;
}

void wake(pthread_cond_t* condition) {
  pthread_mutex_lock(&wake_lock);
  pthread_cond_signal(condition);
  pthread_mutex_unlock(&wake_lock);
}

// The number of the next removal nobody has claimed; false when none waits.
bool claim_removal(uint32_t* number) {
  uint32_t next = claimed.load();
  do {
    if (next == handed_over.load()) return false;
  } while (!claimed.compare_exchange_weak(next, next + 1));
  *number = next;
  return true;
}

void wait_for_work() {
  pthread_mutex_lock(&wake_lock);
  deleters_idle.fetch_add(1);
  while (claimed.load() == handed_over.load()) pthread_cond_wait(&removal_handed_over, &wake_lock);
  deleters_idle.fetch_sub(1);
  pthread_mutex_unlock(&wake_lock);
}

// Counts as made every removal from made on whose unlinkat is made, stopping at the first
// that is not; whichever deleter makes that one goes on from there.
void count_made() {
  uint32_t now_made = made.load();
  while (ring[now_made % ring_slots].made_mark.load() == now_made + 1) {
    if (made.compare_exchange_weak(now_made, now_made + 1)) ++now_made;
  }
  if (caller_waiting.load() && reached(made.load(), caller_target.load())) wake(&removal_made);
}

// Every flag and count is stored before the other side's is read (sequentially consistent
// atomics), and each side checks again under wake_lock: no wake-up is lost. A deleter that
// the caller leaves asleep while removals wait is not needed: the other is awake and takes
// them before it sleeps (see hand_over_to_deleters).
// Its mark is set before the unlink ends, so that a stop, which waits for the unlinks
// under way, finds every unlinkat made marked, counted in turn or not. A deleter that
// meets the stop wakes the caller, who may be waiting for a removal that now never comes.
void* run_deleter(void*) {
  for (;;) {
    uint32_t number = 0;
    if (!claim_removal(&number)) {
      wait_for_work();
      continue;
    }
    Removal& removal = ring[number % ring_slots];
    if (!begin_unlink()) break;
    removal.error_number = unlinkat(removal.directory, removal.name, 0) == 0 ? 0 : errno;
    removal.made_mark.store(number + 1);
    if (!end_unlink()) break;
    count_made();
  }
  wake(&removal_made);
  return nullptr;
}

bool start_deleter() {
  const bool started = host_start_thread(run_deleter, deleter_stack_size);
  if (started) ++deleters_started;
  return started;
}

// A second deleter once the removals waiting would keep two busy; none after a stop.
void start_second_deleter(uint32_t waiting) {
  if (deleters_started < deleter_threads_max && waiting >= second_thread_from &&
      !deletions_stopped())
    start_deleter();
}

// A sleeping deleter is woken when no deleter is awake to take the removal, or when enough
// wait for two.
void hand_over_to_deleters(uint32_t waiting) {
  const uint32_t idle = deleters_idle.load();
  if (idle != 0 && (idle == deleters_started || waiting >= second_thread_from))
    wake(&removal_handed_over);
}

// As one stretch that a signal's ending does not cut: a removal is then either retired,
// its outcome kept, or still in the ring, never both or neither. Nothing after a stop.
void retire_made() {
  if (deletions_stopped()) return;
  DosEnterMustComplete(nullptr);
  const uint32_t now_made = made.load();
  for (; retired != now_made; ++retired) {
    const Removal& removal = ring[retired % ring_slots];
    keep_outcome(removal.name, removal.error_number);
    --waiting_by_hash[handed_hash[retired % ring_slots] % filter_slots];
  }
  DosExitMustComplete(nullptr);
}

bool next_made_after_stop(char* name, size_t name_size, int* error_number) {
  if (!telling_after_stop) {
    telling_after_stop = true;
    next_after_stop = retired;
  }
  while (next_after_stop != handed_over.load()) {
    const uint32_t number = next_after_stop++;
    const Removal& removal = ring[number % ring_slots];
    if (removal.made_mark.load() != number + 1) continue;
    copy_name(name, name_size, removal.name);
    *error_number = removal.error_number;
    return true;
  }
  return false;
}

// Returns at once after a stop: a signal handler calls in here, and must never wait on a
// lock that the thread it interrupted may hold.
void wait_until_made(uint32_t target) {
  if (deletions_stopped() || reached(made.load(), target)) return;
  pthread_mutex_lock(&wake_lock);
  caller_target.store(target);
  caller_waiting.store(true);
  while (!reached(made.load(), target) && !deletions_stopped())
    pthread_cond_wait(&removal_made, &wake_lock);
  caller_waiting.store(false);
  pthread_mutex_unlock(&wake_lock);
}

}  // namespace

bool host_queue_deletion(int directory, const char* name) {
  if (deletions_stopped()) return true;   // the run is ending: nothing more is made
  const size_t length = strlen(name);
  if (deleter == Deleter::not_started)
    deleter = start_deleter() ? Deleter::started : Deleter::unavailable;
  if (deleter != Deleter::started || length >= sizeof ring[0].name) {
    host_finish_deletions();
    return false;
  }
  const uint32_t next = handed_over.load();
  if (next - made.load() >= ring_slots) wait_until_made(next - (ring_slots - refill_slots));
  retire_made();
  Removal& slot = ring[next % ring_slots];
  slot.directory = directory;
  memcpy(slot.name, name, length + 1);
  const uint32_t hash = name_hash(name);
  handed_hash[next % ring_slots] = hash;
  ++waiting_by_hash[hash % filter_slots];
  handed_over.store(next + 1);
  const uint32_t waiting = next + 1 - made.load();
  start_second_deleter(waiting);
  hand_over_to_deleters(waiting);
  return true;
}

void host_await_deletion(const char* name) {
  if (deleter != Deleter::started) return;
  retire_made();
  const uint32_t hash = name_hash(name);
  if (waiting_by_hash[hash % filter_slots] == 0) return;
  for (uint32_t index = handed_over.load(); index != retired;) {   // the newest first
    --index;
    if (handed_hash[index % ring_slots] == hash && strcmp(ring[index % ring_slots].name, name) == 0) {
      wait_until_made(index + 1);
      return;
    }
  }
}

void host_finish_deletions() {
  if (deleter != Deleter::started) return;
  wait_until_made(handed_over.load());
  retire_made();
}

void host_stop_deletions() {
  unlink_gate.fetch_or(stop_asked);
  const timespec pause = {0, 1000 * 1000};
  while ((unlink_gate.load() & ~stop_asked) != 0) nanosleep(&pause, nullptr);
}

bool host_deletions_stopped() {
  return deletions_stopped();
}

void host_tell_outcome(const char* name, int error_number) {
  keep_outcome(name, error_number);
}

// The outcome counts as given once it is copied out.
bool host_next_outcome(bool wait, char* name, size_t name_size, int* error_number) {
  if (deleter == Deleter::started && !deletions_stopped()) {
    retire_made();
    if (outcomes_kept == outcomes_given && wait && retired != handed_over.load()) {
      wait_until_made(retired + 1);
      retire_made();
    }
  }
  if (outcomes_kept == outcomes_given)
    return deletions_stopped() && next_made_after_stop(name, name_size, error_number);
  const Outcome& outcome = outcomes[outcomes_given % outcome_slots];
  copy_name(name, name_size, outcome.name);
  *error_number = outcome.error_number;
  ++outcomes_given;
  return true;
}
