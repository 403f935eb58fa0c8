// jobfloor DIR [SHAPE]: the floor for the purge's whole job on the bench tree of that shape
// (8.3 or long, treenames.h), the target for purgeold2. One thread reads DIR with
// getdents64 and the stamps of each of the job's names relative to it (statx, no link
// followed), and hands each name whose last access lies more than 30 days back, as it
// finds it, to two unlinking threads, which take the names in turn and unlinkat each
// relative to the directory. It knows nothing of the tree's construction: the stamps
// decide, as they do for the cleaner. No listing file, no second process, no sort (the
// names go in the directory's own order), no text formed.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "floorlist.h"

namespace {

constexpr const char* program = "jobfloor";
constexpr time_t max_age_seconds = 30 * 86400;      // the bench's purge: purgeold2 DIR PATTERN 30
constexpr unsigned stamps_wanted = STATX_ATIME | STATX_BTIME | STATX_MTIME;
constexpr size_t read_bytes = 256 * 1024;            // asked of each getdents64 call, as cmd does
// Address space only: the pages are taken as the records and names fill them, and they
// never move, so the unlinking threads read names that the reader goes on adding to.
constexpr size_t records_reserved = size_t(2) << 30;  // 10 million records of up to 80 bytes
constexpr size_t names_reserved = treenames::files_max + 1;
constexpr uint32_t reading_over = 1u << 31;          // in handed_over, once the directory is read
static_assert(names_reserved < reading_over, "the count of names handed over leaves the top bit");

int directory = -1;
const char** old_names = nullptr;
// Names handed over, and the reading_over bit; the unlinking threads sleep on this word.
std::atomic<uint32_t> handed_over{0};
std::atomic<uint32_t> claimed{0};
std::atomic<uint32_t> sleepers{0};

void* reserve(size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) floorlist::fail(program, "cannot reserve", "memory");
  return at;
}

uint32_t* futex_word() {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex is one word");
  return reinterpret_cast<uint32_t*>(&handed_over);
}

// The word changes whenever a name is handed over or the reading ends, so a sleeper that
// saw an old value does not sleep through a change.
void sleep_while(uint32_t seen) {
  sleepers.fetch_add(1);
  syscall(SYS_futex, futex_word(), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
  sleepers.fetch_sub(1);
}

void publish(uint32_t word) {
  handed_over.store(word);
  if (sleepers.load() != 0) syscall(SYS_futex, futex_word(), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// Each thread claims the next name handed over until the reading is over and none is left.
void unlink_handed_over() {
  for (;;) {
    const uint32_t mine = claimed.fetch_add(1);
    for (;;) {
      const uint32_t word = handed_over.load();
      if (mine < (word & ~reading_over)) break;
      if (word & reading_over) return;
      sleep_while(word);
    }
    if (unlinkat(directory, old_names[mine], 0) != 0)
      floorlist::fail(program, "cannot unlink", old_names[mine]);
  }
}

bool is_old(const char* name, time_t cutoff_seconds) {
  struct statx record;
  if (statx(directory, name, AT_SYMLINK_NOFOLLOW, stamps_wanted, &record) != 0)
    floorlist::fail(program, "cannot read the stamps of", name);
  return record.stx_atime.tv_sec < cutoff_seconds;
}

void read_and_hand_over(treenames::Shape shape) {
  char* const records = static_cast<char*>(reserve(records_reserved));
  const time_t cutoff_seconds = time(nullptr) - max_age_seconds;
  uint32_t handed = 0;
  for (size_t used = 0;;) {
    if (records_reserved - used < read_bytes) floorlist::fail(program, "cannot read", "a directory that large");
    const ssize_t got = getdents64(directory, records + used, read_bytes);
    if (got < 0) floorlist::fail(program, "cannot read", "the directory");
    if (got == 0) break;
    for (size_t at = used; at < used + size_t(got);) {
      const auto* record = reinterpret_cast<const dirent64*>(records + at);
      at += record->d_reclen;
      if (!treenames::matches_job(shape, record->d_name) || !is_old(record->d_name, cutoff_seconds)) continue;
      if (handed == names_reserved) floorlist::fail(program, "cannot hand over", "that many names");
      old_names[handed++] = record->d_name;
      publish(handed);
    }
    used += size_t(got);
  }
  publish(handed | reading_over);
}

}  // namespace

int main(int argc, char** argv) {
  treenames::Shape shape;
  if (argc < 2 || !floorlist::take_shape(argc, argv, 2, shape)) {
    fprintf(stderr, "usage: %s DIR [8.3|long]\n", program);
    return 2;
  }
  directory = floorlist::open_directory(argv[1], program);
  old_names = static_cast<const char**>(reserve(names_reserved * sizeof *old_names));
  std::thread first(unlink_handed_over), second(unlink_handed_over);
  read_and_hand_over(shape);
  first.join();
  second.join();
  return 0;
}
