/*
 * Matches the bytes gathered so far against the forms in which a terminal sends a key. Nothing is
 * kept between calls, so each call decodes the whole run again from its first byte. decode_key
 * picks a decoder by the leading bytes; the two for escape sequences look up an ExtendedKey by
 * letter or number and let fill_extended_key write the record. The record is written only when the
 * answer is complete, so after any other answer the caller has to fill it, as read_key does with
 * first_byte_key.
 */
#include "keydecode.h"

#include <string.h>

#include "utf8.h"

namespace {

struct ExtendedKey {
  UCHAR character;   // 0xE0 for the cursor block, 0 for the function keys
  UCHAR scan;
};

constexpr UCHAR cursor_block = 0xE0;
constexpr UCHAR function_row = 0x00;

constexpr ExtendedKey key_up = {cursor_block, 0x48};
constexpr ExtendedKey key_down = {cursor_block, 0x50};
constexpr ExtendedKey key_left = {cursor_block, 0x4B};
constexpr ExtendedKey key_right = {cursor_block, 0x4D};
constexpr ExtendedKey key_home = {cursor_block, 0x47};
constexpr ExtendedKey key_end = {cursor_block, 0x4F};
constexpr ExtendedKey key_insert = {cursor_block, 0x52};
constexpr ExtendedKey key_delete = {cursor_block, 0x53};
constexpr ExtendedKey key_page_up = {cursor_block, 0x49};
constexpr ExtendedKey key_page_down = {cursor_block, 0x51};
constexpr ExtendedKey key_none = {0, 0};

constexpr UCHAR scan_f1 = 0x3B;    // F1 to F10 run on from here
constexpr UCHAR scan_f11 = 0x85;
constexpr UCHAR scan_f12 = 0x86;

// number must be 1 to 12. F10 gives 0x3B + 9 = 0x44; F11 and F12 do not follow on from it.
constexpr ExtendedKey function_key(int number) {
  return number <= 10 ? ExtendedKey{function_row, static_cast<UCHAR>(scan_f1 + number - 1)}
                      : ExtendedKey{function_row, number == 11 ? scan_f11 : scan_f12};
}

// Tested before a digit is added, so the number stops at 99999 at most and cannot overflow,
// however many digits come.
constexpr int csi_number_max = 9999;   // larger numbers are no key of ours

bool parameter_byte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool intermediate_byte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool final_byte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The scan code decides, because character is 0 for the function keys as well as for key_none.
bool is_recognised_key(const ExtendedKey& key) { return key.scan != 0; }

// The final letter of ESC [ ... or ESC O ...: the cursor keys and F1 to F4.
ExtendedKey key_of_letter(unsigned char letter) {
  switch (letter) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    case 'H': return key_home;
    case 'F': return key_end;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default:  return key_none;
  }
}

// The number of ESC [ n ~ (VT220 editing keys and the xterm function keys).
ExtendedKey key_of_number(int number) {
  switch (number) {
    case 1: case 7: return key_home;
    case 2:         return key_insert;
    case 3:         return key_delete;
    case 4: case 8: return key_end;
    case 5:         return key_page_up;
    case 6:         return key_page_down;
    // 16 and 22 are skipped, so the offset grows after each gap: 15 is F5, 17 is F6, 23 is F11.
    case 11: case 12: case 13: case 14: case 15: return function_key(number - 10);
    case 17: case 18: case 19: case 20: case 21: return function_key(number - 11);
    case 23: case 24:                            return function_key(number - 12);
    default:        return key_none;
  }
}

KeyDecode fill_extended_key(const ExtendedKey& extended, KBDKEYINFO* key) {
  if (!is_recognised_key(extended)) return KeyDecode::unrecognised;
  memset(key, 0, sizeof *key);
  key->chChar = extended.character;
  key->chScan = extended.scan;
  key->fbStatus = KBDTRF_EXTENDED_CODE;
  return KeyDecode::complete;
}

// ESC [ or ESC O, then parameter bytes (the first number and a ;modifier), intermediate
// bytes, one final byte. bytes starts after the introducer.
KeyDecode decode_control_sequence(const unsigned char* bytes, size_t count, bool csi,
                                  KBDKEYINFO* key) {
  size_t i = 0;
  int first_number = 0;
  bool in_first_number = true;
  for (; i < count && parameter_byte(bytes[i]); ++i) {
    const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
    // Digits after the first separator are ignored: ESC [ 3 ; 5 ~ gives 3, plain Delete.
    if (!digit) in_first_number = false;
    else if (in_first_number && first_number <= csi_number_max)
      first_number = first_number * 10 + (bytes[i] - '0');
  }
  // No known key has an intermediate byte, but the sequence is still followed to its final byte,
  // so that its tail is not taken for typed keys.
  const bool has_intermediate = i < count && intermediate_byte(bytes[i]);
  while (i < count && intermediate_byte(bytes[i])) ++i;
  if (i == count) return KeyDecode::incomplete;
  const unsigned char last = bytes[i];
  if (!final_byte(last) || has_intermediate || i + 1 != count) return KeyDecode::unrecognised;
  if (csi && last == '~') return fill_extended_key(key_of_number(first_number), key);
  return fill_extended_key(key_of_letter(last), key);
}

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
KeyDecode decode_linux_console(const unsigned char* bytes, size_t count, KBDKEYINFO* key) {
  if (count == 0) return KeyDecode::incomplete;
  if (count > 1 || bytes[0] < 'A' || bytes[0] > 'E') return KeyDecode::unrecognised;
  return fill_extended_key(function_key(bytes[0] - 'A' + 1), key);
}

bool utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A character typed: one byte, or a UTF-8 sequence, which may still be arriving.
KeyDecode decode_ordinary(const unsigned char* bytes, size_t count, KBDKEYINFO* key) {
  const size_t length = static_cast<size_t>(utf8_length_of_lead(bytes[0]));
  // Checked before the length, so a wrong byte ends the key at once instead of waiting for more.
  for (size_t i = 1; i < count && i < length; ++i)
    if (!utf8_continuation(bytes[i])) return KeyDecode::unrecognised;
  if (count < length) return KeyDecode::incomplete;
  if (count > length) return KeyDecode::unrecognised;
  // Only the lead byte reaches the record: 0xC3 0xA9 is one key with chChar 0xC3.
  first_byte_key(bytes[0], key);
  return KeyDecode::complete;
}

}  // namespace

void first_byte_key(unsigned char first_byte, KBDKEYINFO* key) {
  memset(key, 0, sizeof *key);
  key->chChar = first_byte;
}

KeyDecode decode_key(const unsigned char* bytes, size_t count, KBDKEYINFO* key) {
  if (count == 0) return KeyDecode::incomplete;
  if (bytes[0] != key_escape) return decode_ordinary(bytes, count, key);
  if (count == 1) return KeyDecode::incomplete;
  const unsigned char introducer = bytes[1];
  // Must come before the plain ESC [ case: '[' is itself in the final byte range, so ESC [ [ would
  // end there as unrecognised and the letter after it would be read as a typed key.
  if (introducer == '[' && count > 2 && bytes[2] == '[')
    return decode_linux_console(bytes + 3, count - 3, key);
  if (introducer == '[') return decode_control_sequence(bytes + 2, count - 2, true, key);
  if (introducer == 'O') return decode_control_sequence(bytes + 2, count - 2, false, key);
  return KeyDecode::unrecognised;
}
