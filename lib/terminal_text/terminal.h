// How a name or a path is shown on a terminal. A character that a terminal would take as a
// command (to move the cursor, change or clear the screen, change the colours) or as a
// change of direction or a line break that reorders or splits what is read is shown as
// '?'. A terminal that reads UTF-8 is given every character as it is but the C0 controls
// and DEL, the C1 controls (U+0080 to U+009F, and a byte 0x80 to 0x9F that is no part of a
// well-formed UTF-8 sequence), the bidirectional marks, embeddings, overrides and isolates
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the line and paragraph
// separators (U+2028, U+2029). A terminal of an 8-bit character set reads each byte as a
// character, and 0x80 to 0x9F are its C1 controls (0x9B is CSI) wherever they stand, in a
// UTF-8 sequence or not; it is given every byte but those and the C0 controls and DEL.
#ifndef TERMINAL_TEXT_TERMINAL_H
#define TERMINAL_TEXT_TERMINAL_H

// How the terminal reads the bytes it is given.
enum class TerminalReading { utf8, eight_bit };

// Returns the length in bytes of the character at text (for a UTF-8 terminal a well-formed
// UTF-8 sequence, otherwise one byte), and whether a terminal may be given it as it is.
// text is not empty.
int terminal_character(const char* text, TerminalReading reading, bool* shown_as_is);

// Writes text into shown as a terminal must get it: each character that may not be given as
// it is becomes one '?'. Cut at a character's end to fit shown_size bytes with the
// terminator (nothing happens for a size of 0); returns the bytes stored.
int terminal_shown(const char* text, TerminalReading reading, char* shown, int shown_size);

#endif
