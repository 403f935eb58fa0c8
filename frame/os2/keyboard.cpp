// Key reads: a cursor or function key arrives as two codes, the second kept pending
// for the next read, which then returns at once.
#include "os2.h"
#include "platform.h"

namespace {

bool second_code_pending = false;
unsigned char pending_code = 0;

bool is_extended(const KBDKEYINFO& key) {
  return (key.fbStatus & KBDTRF_EXTENDED_CODE) != 0 && (key.chChar == 0 || key.chChar == 0xE0);
}

}  // namespace

int platform_read_key(unsigned char* code) {
  if (second_code_pending) {
    second_code_pending = false;
    *code = pending_code;
    return 0;
  }
  KBDKEYINFO key{};
  APIRET rc;
  do {
    rc = KbdCharIn(&key, IO_WAIT, 0);
  } while (rc == ERROR_INTERRUPT);
  if (rc != NO_ERROR) return 1;
  if (is_extended(key)) {
    second_code_pending = true;
    pending_code = key.chScan;
  }
  *code = key.chChar;
  return 0;
}
