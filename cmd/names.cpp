#include "names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t initial_bytes = 4096;
constexpr std::size_t initial_offsets = 256;

// ASCII letters fold to capitals, so '_' and the other marks between 'Z' and 'a' sort
// after the letters.
unsigned char fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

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

int compare_names(const char* a, const char* b) {
  for (std::size_t i = 0;; ++i) {
    const unsigned char folded_a = fold(a[i]);
    const unsigned char folded_b = fold(b[i]);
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

void NameList::sort_by_name() {
  const char* base = bytes_;
  std::sort(offsets_, offsets_ + count_, [base](std::uint32_t a, std::uint32_t b) {
    return compare_names(base + a, base + b) < 0;
  });
}
