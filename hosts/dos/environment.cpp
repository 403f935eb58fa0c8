#include "environment.h"

#include <stdint.h>

#include "int21.h"

extern const uint16_t psp_environment_segment;   // com.ld

namespace {

// DOS limits the block to 32 KiB; a block without its closing empty string ends there.
constexpr uint16_t environment_max = 32768;

}  // namespace

int environment_value(const char* name, char* value, int size) {
  const uint16_t segment = psp_environment_segment;
  value[0] = '\0';
  uint16_t at = 0;
  while (at < environment_max && far_byte(segment, at) != 0) {
    // Does this string begin with name and "="?
    int matched = 0;
    while (name[matched] != '\0' &&
           far_byte(segment, static_cast<uint16_t>(at + matched)) == name[matched])
      ++matched;
    at = static_cast<uint16_t>(at + matched);
    const bool found = name[matched] == '\0' && far_byte(segment, at) == '=';
    if (found) ++at;
    int length = 0;
    for (char c; at < environment_max && (c = static_cast<char>(far_byte(segment, at))) != 0;
         ++at, ++length)
      if (found && length < size - 1) value[length] = c;
    if (found) {
      value[length < size - 1 ? length : size - 1] = '\0';
      return length;
    }
    ++at;   // past the terminator
  }
  return -1;
}
