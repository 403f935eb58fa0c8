// Buffered console output on the standard output stream.
#ifndef FRAME_CONSOLE_H
#define FRAME_CONSOLE_H

#include <stdint.h>

// The compiler checks each call's format and arguments as printf's: the conversions are a
// subset of printf's, with printf's argument types. gcc and clang (each build's compiler,
// the DOS build's g++ among them) have the check; another compiler goes without it.
#if defined(__GNUC__)
#define CON_FORMAT_CHECKED __attribute__((format(printf, 1, 2)))
#else
#define CON_FORMAT_CHECKED
#endif

// Formats the few conversions the tools print: %s (also as %-Ns and %Ns), %d, %u and %%.
// %d takes an int32_t (int is 32 bits in every build), %u an unsigned.
// con_printf's %s is for what comes from outside: a name, a path, the listing command. On a
// terminal, each of its characters that the terminal would obey is shown as '?' (terminal.h).
// con_printf_own's %s is for the program's own text (a date with its line end, a label, a
// banner): it goes out byte for byte, on a terminal as in a file.
void con_printf(const char* format, ...) CON_FORMAT_CHECKED;
void con_printf_own(const char* format, ...) CON_FORMAT_CHECKED;

// Names the tool in the lines that the console writes on standard error itself.
void con_start(const char* program);

// Ends the line that the text so far has left open, if any: what a signal's write-out
// prints then starts a line of its own.
void con_end_line();

// Writes the buffered text out. Called before every key read and at exit, and where a
// signal ends the run (a signal's handler may call it: it only writes). Once a write has
// failed, nothing more goes out: a report with a hole in it would read as whole.
void con_flush();

// Writes "PROGRAM: REASON" as one line on standard error, once standard output's text so
// far is out. Every character of it that a terminal would act on is shown as '?': the
// line stays one line and safe on whatever terminal it is read (cron mail among them).
void con_error_line(const char* program, const char* reason);

// Writes "PROGRAM: NOTICE" on standard error as con_error_line does, for what the user
// should know although it is no failure (a warning, a wait that is told): the exit status
// stays as it is.
void con_notice_line(const char* program, const char* notice);

// Sounds the BEL character count times; zero or a negative count sounds nothing.
void beep(int32_t count);

// Flushes the console and ends the process with the exit status. A run that could not
// write its standard output says so on standard error ("PROGRAM: cannot write standard
// output: REASON"); a run that wrote a line on standard error never ends with status 0,
// but with 1: what it said went wrong did.
[[noreturn]] void tool_exit(int status);

#endif
