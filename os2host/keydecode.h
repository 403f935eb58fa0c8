// Turning the bytes a terminal sends for one key press into an OS/2 key record.
#ifndef OS2HOST_KEYDECODE_H
#define OS2HOST_KEYDECODE_H

#include <stddef.h>

#include "os2.h"

constexpr unsigned char key_escape = 0x1B;

enum class KeyDecode {
  complete,       // key holds the key; all of bytes belong to it
  incomplete,     // the bytes so far begin a sequence we know: wait for more
  unrecognised,   // a sequence we do not know: it ends here and is dropped
};

// Decodes bytes[0..count) as one key press. A byte other than Esc is an ordinary key;
// Esc begins the escape sequences of the cursor and function keys (xterm, VT and Linux
// console forms, modifier parameters ignored), which become one extended key with the
// PC scan code. A lone Esc stays incomplete: only the caller knows that nothing follows.
KeyDecode decode_key(const unsigned char* bytes, size_t count, KBDKEYINFO* key);

// The record of the Esc key, also given for a sequence that is not recognised.
void escape_key(KBDKEYINFO* key);

#endif
