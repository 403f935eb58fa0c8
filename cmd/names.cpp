#include "names.h"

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

bool NameList::add(const char* name, std::size_t length) {
  const std::size_t bytes_needed = bytes_used_ + length + 1;
  if (bytes_needed > std::numeric_limits<std::uint32_t>::max()) return false;
  if (!reserve(&bytes_, &bytes_capacity_, bytes_needed, initial_bytes) ||
      !reserve(&offsets_, &offsets_capacity_, count_ + 1, initial_offsets))
    return false;
  std::memcpy(bytes_ + bytes_used_, name, length);
  bytes_[bytes_used_ + length] = '\0';
  offsets_[count_++] = static_cast<std::uint32_t>(bytes_used_);
  bytes_used_ = bytes_needed;
  return true;
}

namespace {

// A name's first key_bytes folded bytes as one number, the first byte most significant,
// zeros after the name's end. Where two keys differ, they differ at the first folded byte
// where the names differ, so the keys order the names as compare_names does; only names
// whose keys are equal need the full comparison.
constexpr std::size_t key_bytes = sizeof(std::uint64_t);

std::uint64_t folded_prefix(const char* name) {
  std::uint64_t key = 0;
  bool ended = false;
  for (std::size_t i = 0; i < key_bytes; ++i) {
    ended = ended || name[i] == '\0';
    key = key << 8 | (ended ? 0u : fold_letter_case(name[i]));
  }
  return key;
}

struct SortKey {
  std::uint64_t prefix;
  std::uint32_t offset;
};

}  // namespace

void NameList::sort_by_name() {
  const char* base = bytes_;
  // A directory of many names is sorted by their keys, which costs one block while it
  // lasts; when that block cannot be had, by comparing the names themselves.
  auto* keys = static_cast<SortKey*>(std::malloc(count_ * sizeof(SortKey)));
  if (keys == nullptr) {
    std::sort(offsets_, offsets_ + count_, [base](std::uint32_t a, std::uint32_t b) {
      return compare_names(base + a, base + b) < 0;
    });
    return;
  }
  for (std::size_t i = 0; i < count_; ++i) keys[i] = {folded_prefix(base + offsets_[i]), offsets_[i]};
  std::sort(keys, keys + count_, [base](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return compare_names(base + a.offset, base + b.offset) < 0;
  });
  for (std::size_t i = 0; i < count_; ++i) offsets_[i] = keys[i].offset;
  std::free(keys);
}
