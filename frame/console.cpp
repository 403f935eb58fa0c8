#include "console.h"

#include <stdarg.h>

#include "buffer_limits.h"
#include "platform.h"
#include "terminal.h"
#include "text.h"

namespace {

// Written out when full, and where the tool shows what it printed (before a key is waited
// for, at exit): a page of a paged report (four entries and the pause line, some 650
// bytes) goes out in one write, and a report that waits for no key in writes of the whole
// buffer. The build sets its size (CONSOLE_BUFFER_BYTES: 64 KiB on the hosts, 1 KiB in
// the DOS build's small memory).
constexpr unsigned console_buffer_size = CONSOLE_BUFFER_BYTES;
static_assert(console_buffer_size >= 1024, "a page of the report in one write");
char console_buffer[console_buffer_size];
// A signal's handler may write the buffer out (con_flush) at any moment: the count is
// read from memory there, and a byte is in the buffer before the count takes it in.
volatile unsigned console_used = 0;

void bytes_before_count() {
  __atomic_signal_fence(__ATOMIC_RELEASE);
}

// A program's name and a reason with a full path.
constexpr int error_line_size = 256 + full_path_size;
static_assert(error_line_size > reason_line_size + 32, "a reason line and a program's name");
constexpr int troubled_status = 1;      // the status of a run that wrote on standard error

const char* console_program = "";
bool output_lost = false;
bool error_told = false;
volatile bool line_open = false;   // the last byte put is not a line end

void put_char(char c) {
  if (console_used == console_buffer_size) con_flush();
  console_buffer[console_used] = c;
  bytes_before_count();
  console_used = console_used + 1;
  line_open = c != '\n';
}

// Copies the bytes a run at a time, with one test of the room left per run.
void put_bytes(const char* bytes, unsigned count) {
  while (count > 0) {
    if (console_used == console_buffer_size) con_flush();
    const unsigned room = console_buffer_size - console_used;
    const unsigned run = count < room ? count : room;
    char* to = console_buffer + console_used;   // the count itself is not read in the loop
    for (unsigned i = 0; i < run; ++i) to[i] = bytes[i];
    bytes_before_count();
    console_used = console_used + run;
    line_open = bytes[run - 1] != '\n';
    bytes += run;
    count -= run;
  }
}

void put_repeated(char c, int count) {
  for (; count > 0; --count) put_char(c);
}

// The names and paths that the tools print come from the directory listed and from the
// command line. On a terminal, a character of them that the terminal would obey is shown
// as '?' (terminal.h), as the terminal reads bytes; a file or a pipe gets every byte as it
// is. The tools' own texts go out as they are everywhere.
enum class Output { not_asked, terminal, other };
Output output = Output::not_asked;
TerminalReading reading = TerminalReading::utf8;

void ask_for_output() {
  if (output != Output::not_asked) return;
  output = platform_output_is_terminal() ? Output::terminal : Output::other;
  reading = platform_terminal_reads_utf8() ? TerminalReading::utf8 : TerminalReading::eight_bit;
}

bool output_is_terminal() {
  ask_for_output();
  return output == Output::terminal;
}

// Printable ASCII, most names' every byte, goes to a terminal as it is.
bool all_printable_ascii(const char* text) {
  for (; *text != '\0'; ++text) {
    const auto byte = static_cast<unsigned char>(*text);
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

int shown_length(const char* text) {
  int length = 0;
  while (*text != '\0') {
    bool as_is;
    const int bytes = terminal_character(text, reading, &as_is);
    length += as_is ? bytes : 1;
    text += bytes;
  }
  return length;
}

void put_shown(const char* text) {
  while (*text != '\0') {
    bool as_is;
    const int bytes = terminal_character(text, reading, &as_is);
    if (as_is) put_bytes(text, static_cast<unsigned>(bytes));
    else put_char('?');
    text += bytes;
  }
}

enum class Source { outside, own };

// A string in a field of width characters: right-aligned, or left-aligned for "%-".
void put_field(const char* text, Source source, int width, bool left_aligned) {
  const bool shown =
      source == Source::outside && output_is_terminal() && !all_printable_ascii(text);
  const int length = shown ? shown_length(text) : text_length(text);
  const int pad = width - length;
  if (!left_aligned) put_repeated(' ', pad);
  if (shown) put_shown(text);
  else put_bytes(text, static_cast<unsigned>(length));
  if (left_aligned) put_repeated(' ', pad);
}

// Digits of magnitude, most significant first; magnitude fits an unsigned 32-bit value,
// and the division is by a small constant, which the 16-bit build does without a helper.
void put_decimal(uint32_t magnitude, bool negative) {
  char digits[11];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) put_char('-');
  while (count > 0) put_char(digits[--count]);
}

static_assert(sizeof(int) == sizeof(int32_t), "%d takes an int32_t: int is 32 bits");

void put_signed(int32_t value) {
  const bool negative = value < 0;
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value)
                                      : static_cast<uint32_t>(value);
  put_decimal(magnitude, negative);
}

// The formatting of both entry points: source tells whose text each %s is.
void put_formatted(Source source, const char* format, va_list args) {
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      const char* run = f;
      while (f[1] != '\0' && f[1] != '%') ++f;
      put_bytes(run, static_cast<unsigned>(f - run + 1));
      continue;
    }
    ++f;
    const bool left_aligned = *f == '-';
    if (left_aligned) ++f;
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    switch (*f) {
      case 's': put_field(va_arg(args, const char*), source, width, left_aligned); break;
      case 'u': put_decimal(va_arg(args, unsigned), false); break;
      case 'd': put_signed(va_arg(args, int32_t)); break;
      case '%': put_char('%'); break;
      default: put_char('%'); if (*f != '\0') put_char(*f); break;
    }
    if (*f == '\0') break;
  }
}

// "PROGRAM: TEXT" and a line end on standard error, once standard output's text so far is out.
void write_error_line(const char* program, const char* text) {
  con_flush();
  char line[error_line_size];
  line[0] = '\0';
  text_append_cut(line, error_line_size - 1, program);
  text_append_cut(line, error_line_size - 1, ": ");
  int length = text_length(line);
  ask_for_output();
  length += terminal_shown(text, reading, line + length, error_line_size - 1 - length);
  line[length++] = '\n';
  platform_write_error(line, static_cast<unsigned>(length));
}

}  // namespace

void con_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  put_formatted(Source::outside, format, args);
  va_end(args);
}

void con_printf_own(const char* format, ...) {
  va_list args;
  va_start(args, format);
  put_formatted(Source::own, format, args);
  va_end(args);
}

// What the output is, asked at once: a signal's write-out may print the first name.
void con_start(const char* program) {
  console_program = program;
  ask_for_output();
}

// The write and the emptying as one stretch that a signal's ending does not cut: its
// write-out never writes the same bytes twice, nor loses them.
void con_flush() {
  platform_hold_ending();
  const unsigned used = console_used;
  if (used != 0 && !output_lost && platform_write(console_buffer, used) != 0) output_lost = true;
  console_used = 0;
  platform_release_ending();
}

void con_end_line() {
  if (line_open) put_char('\n');
}

void con_error_line(const char* program, const char* reason) {
  write_error_line(program, reason);
  error_told = true;
}

void con_notice_line(const char* program, const char* notice) {
  write_error_line(program, notice);
}

void beep(int32_t count) {
  for (; count > 0; --count) put_char('\a');
}

void tool_exit(int status) {
  con_flush();
  if (output_lost) con_error_line(console_program, platform_output_failure_reason());
  if (status == 0 && error_told) status = troubled_status;
  platform_exit(status);
}
