// The table behind HFILE and HDIRECTORY: the standard handles first, then the handles that
// the services opened.
#include "handles.h"

namespace {

constexpr uint32_t first_table_number = 3;   // after the three standard handles
constexpr uint32_t table_size = 16;          // the tools hold two at a time
HANDLE handle_table[table_size];

const DWORD standard_handles[first_table_number] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                                    STD_ERROR_HANDLE};

}  // namespace

bool host_add_handle(HANDLE handle, uint32_t* number) {
  for (uint32_t i = 0; i < table_size; ++i) {
    if (handle_table[i] != nullptr) continue;
    handle_table[i] = handle;
    *number = first_table_number + i;
    return true;
  }
  return false;
}

HANDLE host_handle(uint32_t number) {
  if (number < first_table_number) {
    const HANDLE standard = GetStdHandle(standard_handles[number]);
    return standard != nullptr ? standard : INVALID_HANDLE_VALUE;
  }
  const uint32_t slot = number - first_table_number;
  if (slot >= table_size || handle_table[slot] == nullptr) return INVALID_HANDLE_VALUE;
  return handle_table[slot];
}

HANDLE host_held_directory(uint32_t number) {
  return number < first_table_number ? INVALID_HANDLE_VALUE : host_handle(number);
}

HANDLE host_remove_handle(uint32_t number) {
  const HANDLE handle = host_handle(number);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (number < first_table_number) SetStdHandle(standard_handles[number], nullptr);
  else handle_table[number - first_table_number] = nullptr;
  return handle;
}
