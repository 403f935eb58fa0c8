// The names of one listing, held compactly: one buffer of NUL-terminated names and one
// offset per name, so that a directory of 100,000 entries costs little beyond its names.
#ifndef CMD_NAME_LIST_H
#define CMD_NAME_LIST_H

#include <cstddef>
#include <cstdint>

class NameList {
 public:
  NameList() = default;
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  // Appends a copy of name's length bytes, terminated; false when memory runs out, and the
  // list is then unchanged.
  bool add(const char* name, std::size_t length);
  // Sorts the list by name with ASCII letter case ignored, ties in byte order, so the order
  // is total.
  void sort_by_name();
  std::size_t size() const { return count_; }
  const char* name(std::size_t index) const { return bytes_ + offsets_[index]; }

 private:
  char* bytes_ = nullptr;
  std::size_t bytes_used_ = 0;
  std::size_t bytes_capacity_ = 0;
  std::uint32_t* offsets_ = nullptr;
  std::size_t count_ = 0;
  std::size_t offsets_capacity_ = 0;
};

// Compares two names in listing order (sort_by_name's): negative, zero or positive as a
// sorts before, with or after b.
int compare_names(const char* a, const char* b);

#endif
