#include "name_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "letters.h"

namespace {

constexpr std::size_t initial_bytes = 4096;
constexpr std::size_t initial_offsets = 256;

// Grows block so that it holds at least needed elements; false when memory runs out.
template <typename T>
bool reserve(T** block, std::size_t* capacity, std::size_t needed, std::size_t initial) {
  if (needed <= *capacity) return true;
  std::size_t grown = *capacity == 0 ? initial : *capacity;
  while (grown < needed) grown *= 2;
  void* moved = std::realloc(*block, grown * sizeof(T));
  if (moved == nullptr) return false;
  *block = static_cast<T*>(moved);
  *capacity = grown;
  return true;
}

}  // namespace

// ASCII letters fold to capitals (letters.h), so '_' and the other marks between 'Z' and
// 'a' sort after the letters.
int compare_names(const char* a, const char* b) {
  for (std::size_t i = 0;; ++i) {
    const unsigned char folded_a = fold_letter_case(a[i]);
    const unsigned char folded_b = fold_letter_case(b[i]);
    if (folded_a != folded_b) return folded_a < folded_b ? -1 : 1;
    if (folded_a == 0) break;
  }
  return std::strcmp(a, b);
}

NameList::~NameList() {
  std::free(bytes_);
  std::free(offsets_);
}

namespace {

// A name's key: its first key_bytes bytes, letter case folded, as one number, the first
// byte most significant, zeros after the name's end. Where two keys differ, they differ at
// the first folded byte where the names differ, so the keys order the names as
// compare_names does; only names whose keys are equal need the full comparison.
constexpr std::size_t key_bytes = sizeof(std::uint64_t);

// The key, eight bytes at once: read key_bytes from name (the list keeps that many readable
// after every name), clear from the first NUL on, fold 'a' to 'z'. A byte of 0x80 or more
// is no ASCII letter and stays as it is.
std::uint64_t folded_key(const char* name) {
  constexpr std::uint64_t each_byte = 0x0101010101010101u;
  constexpr std::uint64_t high_bits = each_byte * 0x80;
  std::uint64_t bytes = 0;   // name[0] in the lowest byte: compilers make this one load
  for (std::size_t i = 0; i < key_bytes; ++i)
    bytes |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  // The lowest high bit here is that of the first NUL (a borrow only marks bytes above it).
  const std::uint64_t nul_marks = (bytes - each_byte) & ~bytes & high_bits;
  const std::uint64_t before_nul = nul_marks == 0 ? ~std::uint64_t{0} : (nul_marks ^ (nul_marks - 1)) >> 8;
  bytes &= before_nul;
  const std::uint64_t low7 = bytes & ~high_bits;
  const std::uint64_t from_a = low7 + each_byte * (0x80 - 'a');        // high bit: at least 'a'
  const std::uint64_t past_z = low7 + each_byte * (0x80 - 'z' - 1);    // high bit: beyond 'z'
  const std::uint64_t lower_case = from_a & ~past_z & ~bytes & high_bits;
  bytes -= lower_case >> 2;   // 0x80 >> 2 is the distance from 'a' to 'A'
  return __builtin_bswap64(bytes);
}

}  // namespace

bool NameList::add(const char* name, std::size_t length) {
  const std::size_t bytes_needed = bytes_used_ + length + 1;
  if (bytes_needed > std::numeric_limits<std::uint32_t>::max()) return false;
  // A key reads key_bytes from where it starts, up to the NUL: after the last name as many
  // bytes stay there, zero, so that it reads only what was written.
  if (!reserve(&bytes_, &bytes_capacity_, bytes_needed + key_bytes, initial_bytes) ||
      !reserve(&offsets_, &offsets_capacity_, count_ + 1, initial_offsets))
    return false;
  std::memcpy(bytes_ + bytes_used_, name, length);
  std::memset(bytes_ + bytes_used_ + length, 0, 1 + key_bytes);
  offsets_[count_++] = static_cast<std::uint32_t>(bytes_used_);
  bytes_used_ = bytes_needed;
  return true;
}

namespace {

// The names are sorted most significant key byte first, in place (an American flag sort):
// a run of names is dealt into buckets by one byte of their keys, and each bucket is
// sorted by the bytes after it. It takes no second array, so a name costs its bytes, its
// offset and its key while it lasts; it compares two names only when their keys are
// equal, and it runs through the keys without the mispredicted branches of comparisons.
constexpr int bucket_bits = 8;
constexpr std::size_t bucket_count = std::size_t{1} << bucket_bits;
// A run this short is sorted by insertion, which costs less than a pass over the buckets.
constexpr std::size_t insertion_max = 32;

// A run of names being sorted: offsets into base and their keys, side by side.
struct KeyedRun {
  const char* base;
  std::uint64_t* keys;
  std::uint32_t* offsets;
  std::size_t count;
};

// Names compared in full, for names whose keys cannot tell them apart, and when no key
// could be had.
void sort_by_comparing(const char* base, std::uint32_t* offsets, std::size_t count) {
  std::sort(offsets, offsets + count, [base](std::uint32_t a, std::uint32_t b) {
    return compare_names(base + a, base + b) < 0;
  });
}

KeyedRun part_of(const KeyedRun& run, std::size_t first, std::size_t count) {
  return {run.base, run.keys + first, run.offsets + first, count};
}

bool sorts_before(const KeyedRun& run, std::uint64_t key, std::uint32_t offset, std::size_t other) {
  if (key != run.keys[other]) return key < run.keys[other];
  return compare_names(run.base + offset, run.base + run.offsets[other]) < 0;
}

void sort_by_insertion(const KeyedRun& run) {
  for (std::size_t i = 1; i < run.count; ++i) {
    const std::uint64_t key = run.keys[i];
    const std::uint32_t offset = run.offsets[i];
    std::size_t at = i;
    for (; at > 0 && sorts_before(run, key, offset, at - 1); --at) {
      run.keys[at] = run.keys[at - 1];
      run.offsets[at] = run.offsets[at - 1];
    }
    run.keys[at] = key;
    run.offsets[at] = offset;
  }
}

// The lowest and the highest key of a run: where they differ first, the run's keys differ
// first, and their bytes there are the first and the last bucket that the run fills.
struct KeySpan {
  std::uint64_t lowest;
  std::uint64_t highest;
};

KeySpan key_span(const KeyedRun& run) {
  KeySpan span = {run.keys[0], run.keys[0]};
  for (std::size_t i = 1; i < run.count; ++i) {
    span.lowest = std::min(span.lowest, run.keys[i]);
    span.highest = std::max(span.highest, run.keys[i]);
  }
  return span;
}

// The buckets of one pass: the key byte at shift, and the first and the last that the run
// fills; start[b] is where bucket b begins, start[last + 1] where the last one ends.
struct Buckets {
  int shift;
  std::size_t first;
  std::size_t last;
  std::size_t start[bucket_count + 1];
};

std::size_t bucket_of(std::uint64_t key, int shift) {
  return static_cast<std::size_t>(key >> shift) & (bucket_count - 1);
}

void choose_buckets(const KeySpan& span, Buckets* buckets) {
  const std::uint64_t differing = span.lowest ^ span.highest;
  buckets->shift = (63 - __builtin_clzll(differing)) / bucket_bits * bucket_bits;
  buckets->first = bucket_of(span.lowest, buckets->shift);
  buckets->last = bucket_of(span.highest, buckets->shift);
}

// Puts the run in order of the key byte at the buckets' shift, and fills in their starts.
void deal_into_buckets(const KeyedRun& run, Buckets* buckets) {
  const std::size_t first = buckets->first, last = buckets->last;
  std::size_t* start = buckets->start;
  std::size_t sizes[bucket_count];
  std::fill(sizes + first, sizes + last + 1, 0);
  for (std::size_t i = 0; i < run.count; ++i) ++sizes[bucket_of(run.keys[i], buckets->shift)];
  start[first] = 0;
  for (std::size_t b = first; b <= last; ++b) start[b + 1] = start[b] + sizes[b];
  std::size_t next[bucket_count];
  std::copy(start + first, start + last + 1, next + first);
  for (std::size_t b = first; b <= last; ++b) {
    while (next[b] < start[b + 1]) {
      const std::size_t i = next[b];
      const std::size_t home = bucket_of(run.keys[i], buckets->shift);
      if (home == b) {
        ++next[b];
        continue;
      }
      const std::size_t j = next[home]++;
      std::swap(run.keys[i], run.keys[j]);
      std::swap(run.offsets[i], run.offsets[j]);
    }
  }
}

// depth: how many bytes of the names the run's keys begin after; the names of the run agree
// in all bytes before, letter case folded. Each call deeper takes one byte of the names
// further, so the calls go no deeper than the longest name is long.
void sort_keyed(KeyedRun run, std::size_t depth) {
  while (true) {
    if (run.count <= insertion_max) return sort_by_insertion(run);
    const KeySpan span = key_span(run);
    if (span.lowest != span.highest) {
      Buckets buckets;
      choose_buckets(span, &buckets);
      deal_into_buckets(run, &buckets);
      for (std::size_t b = buckets.first; b <= buckets.last; ++b) {
        const std::size_t size = buckets.start[b + 1] - buckets.start[b];
        if (size > 1) sort_keyed(part_of(run, buckets.start[b], size), depth);
      }
      return;
    }
    // The keys are equal. When they end in a zero byte the names end there too: they are
    // the same but for letter case, and only the full comparison can tell them apart.
    if ((span.lowest & 0xff) == 0) return sort_by_comparing(run.base, run.offsets, run.count);
    // Otherwise every name goes on for key_bytes more at least: key the bytes after those.
    depth += key_bytes;
    for (std::size_t i = 0; i < run.count; ++i) run.keys[i] = folded_key(run.base + run.offsets[i] + depth);
  }
}

}  // namespace

void NameList::sort_by_name() {
  const char* base = bytes_;
  // A key per name costs one block while the sort lasts.
  auto* keys = static_cast<std::uint64_t*>(std::malloc(count_ * sizeof(std::uint64_t)));
  if (keys == nullptr) return sort_by_comparing(base, offsets_, count_);
  for (std::size_t i = 0; i < count_; ++i) keys[i] = folded_key(base + offsets_[i]);
  sort_keyed({base, keys, offsets_, count_}, 0);
  std::free(keys);
}
