// Key reads: a cursor or function key arrives as two codes, the second kept pending
// for the next read, which then returns at once. A process that has no keyboard (no
// controlling terminal) does not come to have one, so once the keyboard is found
// missing the later reads fail at once without looking again, as a paged report asks at
// every page.
#include "os2.h"
#include "platform_key_version.h"

namespace {

bool second_code_pending = false;
bool keyboard_missing = false;
unsigned char pending_code = 0;

bool is_extended(const KBDKEYINFO& key) {
  return (key.fbStatus & KBDTRF_EXTENDED_CODE) != 0 && (key.chChar == 0 || key.chChar == 0xE0);
}

}  // namespace

int platform_read_key(unsigned char* code) {
  if (keyboard_missing) return key_no_keyboard;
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
  if (rc == ERROR_KBD_NO_DEVICE) keyboard_missing = true;
  if (rc != NO_ERROR) return keyboard_missing ? key_no_keyboard : 1;
  if (is_extended(key)) {
    second_code_pending = true;
    pending_code = key.chScan;
  }
  *code = key.chChar;
  return 0;
}
