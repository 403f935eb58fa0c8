// Turns the bytes a terminal sends for one key press into an OS/2 key record.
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

// Decodes bytes[0..count) as one key press; the caller adds one byte at a time while
// the answer is incomplete. Esc begins the escape sequences of the cursor and function
// keys (xterm, VT and Linux console forms, modifier parameters ignored), which become
// one extended key with its PC scan code. Any other byte is an ordinary key, chChar the
// byte; the continuation bytes of a UTF-8 character belong to the same key press, so
// that one key is never taken for two. A lone Esc, or the lead byte of a character from
// a terminal that does not speak UTF-8, stays incomplete: only the caller knows that
// nothing follows.
KeyDecode decode_key(const unsigned char* bytes, size_t count, KBDKEYINFO* key);

// Fills key for a sequence that stopped short or is not recognised: its first byte alone,
// as an ordinary key (for Esc, the Esc key).
void first_byte_key(unsigned char first_byte, KBDKEYINFO* key);

#endif
