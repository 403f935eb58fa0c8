// Well-formed UTF-8: the one reading of bytes as characters that the matcher, the terminal
// rule and the POSIX host's key reads share.
#ifndef TERMINAL_TEXT_UTF8_H
#define TERMINAL_TEXT_UTF8_H

#include <stdint.h>

// Returns the length of the well-formed UTF-8 sequence at s (shortest form, no surrogate,
// at most U+10FFFF) and stores its code point; 0 when none starts at s. An ASCII byte is a
// sequence of 1.
int utf8_sequence(const char* s, uint32_t* code_point);

// Returns how many bytes a sequence takes that begins with lead: 2 to 4, or 1 for an ASCII
// byte and for a byte that begins no sequence.
int utf8_length_of_lead(unsigned char lead);

#endif
