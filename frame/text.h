// The few string routines the tools need, free of any C library.
#ifndef FRAME_TEXT_H
#define FRAME_TEXT_H

#include <stdint.h>

// Counts the characters of text before its terminator.
int text_length(const char* text);

// Copies at most max characters of source into dest and terminates it there;
// dest holds max + 1 characters. Returns the length copied.
int text_copy_cut(char* dest, const char* source, int max);

// Appends source to the terminated text in dest; the caller has sized dest.
void text_append(char* dest, const char* source);

// Appends as much of source to the terminated text in dest as dest_size bytes hold, never
// a byte past them. Returns whether source fitted whole: a caller that must not use a cut
// text (the listing command) refuses it then.
bool text_append_cut(char* dest, int dest_size, const char* source);

// Appends value in decimal, a '-' first when it is negative: at most 11 characters.
void text_append_decimal(char* dest, int32_t value);

bool text_equal(const char* a, const char* b);          // letter case significant

// The searches take the text searched first, then what is looked for in it.
bool text_holds(const char* text, char c);              // c is one of text's characters
bool text_has_any(const char* text, const char* set);   // any character of set in text
const char* text_find_last(const char* text, char c);   // nullptr when absent

#endif
