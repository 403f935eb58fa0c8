// The cleaner's maxdays conversion over arbitrary argument text, under both builds' sets
// of leading blanks: no undefined behaviour, a value that saturates at the largest 32-bit
// value instead of wrapping, and agreement with a plain reading done here.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "maxdays.h"

namespace {

const char* const blank_sets[] = {" \t\n\v\f\r", " \t"};

[[noreturn]] void fail(const char* what, const char* text) {
  fprintf(stderr, "maxdays fuzz: %s for [%s]\n", what, text);
  abort();
}

// Blanks of the set, a plus sign, digits: false without a digit. The digits are summed in
// 64 bits and held at the 32-bit limit as soon as they pass it.
bool reference_days(const char* text, const char* blanks, int32_t* days) {
  size_t i = 0;
  while (text[i] != '\0' && strchr(blanks, text[i]) != nullptr) ++i;
  if (text[i] == '+') ++i;
  if (text[i] < '0' || text[i] > '9') return false;
  int64_t value = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  *days = static_cast<int32_t>(value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The argument as a C string, exactly as long as it needs to be, so that a read past
  // its terminator is caught.
  std::unique_ptr<char[]> text(new char[size + 1]);
  memcpy(text.get(), data, size);
  text[size] = '\0';
  for (const char* blanks : blank_sets) {
    int32_t days = -7, expected = -7;
    const bool taken = convert_maxdays(text.get(), blanks, &days);
    const bool expected_taken = reference_days(text.get(), blanks, &expected);
    if (taken != expected_taken) fail(taken ? "taken" : "refused", text.get());
    if (!taken) continue;
    if (days < 0) fail("negative days", text.get());
    if (days != expected) fail("value differs from the reference", text.get());
  }
  return 0;
}
