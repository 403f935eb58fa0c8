// How a name or a path is shown on a terminal. A character that a terminal would take as a
// command (to move the cursor, change or clear the screen, change the colours) or as a
// change of direction that reorders the rest of the line is shown as '?': the C0 controls
// and DEL, the C1 controls (U+0080 to U+009F, and a byte 0x80 to 0x9F that is no part of
// a well-formed UTF-8 sequence), and the bidirectional embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069). Every other character is shown as it is.
#ifndef OS2NAMES_TERMINAL_H
#define OS2NAMES_TERMINAL_H

// The length in bytes of the character at text (a well-formed UTF-8 sequence, otherwise
// one byte), and whether a terminal may be given it as it is. text is not empty.
int terminal_character(const char* text, bool* shown_as_is);

// text as a terminal must get it, into shown: each character that may not be given as it is
// becomes one '?'. Cut at a character's end to fit shown_size bytes with the terminator
// (nothing happens for a size of 0); returns the bytes stored.
int terminal_shown(const char* text, char* shown, int shown_size);

#endif
