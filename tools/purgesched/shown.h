// What the runner writes: whole lines, each one line of text whatever the names in it hold,
// the same on a terminal, in a file, a pipe or the journal.
#ifndef PURGESCHED_SHOWN_H
#define PURGESCHED_SHOWN_H

#include <functional>
#include <string>

#include "terminal.h"

// Returns text rewritten a character at a time: keep appends each well-formed UTF-8
// character (its first byte and its length in bytes) to the result as the caller's rule
// says; each byte that is no part of one, a NUL among them, becomes '?'.
std::string rewrite_by_character(const std::string& text,
                                 const std::function<void(const char*, int, std::string*)>& keep);

// Returns text with each character that a terminal would act on, or that would break or
// reorder the line (the terminal rule's C0 controls, DEL, C1 controls, bidirectional marks
// and line separators), and each byte that is no part of well-formed UTF-8, shown as '?'.
// For a terminal of an 8-bit character set (reading eight_bit) also each byte 0x80 to 0x9F
// of a character kept, which that terminal reads as a C1 control of its own.
std::string shown_text(const std::string& text, TerminalReading reading = TerminalReading::utf8);

// How much a line matters, as the journal ranks it (sd-daemon(3)'s prefixes, syslog's
// levels): a failure of the run or of a line's run, a failure the cleaner told, something
// worth knowing, and the rest (what was deleted, the closing lines).
enum class Priority { err = 3, warning = 4, notice = 5, info = 6 };

// Sets how the lines written from now on go out. With prefixed, each begins with its
// priority as "<3>", which the journal takes off and keeps as the line's priority (the
// service asks for it; a terminal or a mail would show it). With quiet, a line below
// warning is not written: what remains is the failures.
void set_line_mode(bool prefixed, bool quiet);

// Writes shown_text(text) and a line end to fd (1 or 2), read as the locale says when fd
// is a terminal (terminal_locale.h), as UTF-8 otherwise; a line on fd 2 is a failure (err),
// one on fd 1 is info unless priority says otherwise. A line that cannot be written is
// remembered: output_failed() then names the first reason.
void write_line(int fd, const std::string& text);
void write_line(int fd, const std::string& text, Priority priority);

// Writes the program's own text (its help) to fd as it is, remembered as above.
void write_own_text(int fd, const std::string& text);
// Returns the reason the first line that could not be written failed; nullptr while every
// line was written.
const char* output_failed();

#endif
