// What the runner writes: whole lines, each one line of text whatever the names in it hold,
// the same on a terminal, in a file, a pipe or the journal.
#ifndef PURGESCHED_SHOWN_H
#define PURGESCHED_SHOWN_H

#include <string>

// text with each character that a terminal would act on, or that would break or reorder
// the line (the terminal rule's C0 controls, DEL, C1 controls, bidirectional marks and
// line separators), and each byte that is no part of well-formed UTF-8, shown as '?'.
std::string shown_text(const std::string& text);

// Writes shown_text(text) and a line end to fd (1 or 2). A line that cannot be written
// is remembered: output_failed() then names the first reason.
void write_line(int fd, const std::string& text);

// Writes the program's own text (its help) to fd as it is, remembered as above.
void write_own_text(int fd, const std::string& text);
const char* output_failed();

#endif
