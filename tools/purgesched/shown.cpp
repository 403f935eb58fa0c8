#include "shown.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>

#include "terminal.h"
#include "terminal_locale.h"
#include "utf8.h"

namespace {

const char* first_output_failure = nullptr;
bool lines_prefixed = false;
bool lines_quiet = false;

// How fd's reader takes bytes: a terminal as its user's locale says, as the tools' own
// console does; a file, a pipe or the journal as UTF-8. Asked once for each of fd 1 and 2.
TerminalReading reading_of(int fd) {
  static int known[2] = {-1, -1};   // -1 not asked yet, else the reading
  const int slot = fd == 2 ? 1 : 0;
  if (known[slot] < 0) {
    const bool eight_bit = isatty(fd) != 0 && terminal_reading_of_locale() == TerminalReading::eight_bit;
    known[slot] = eight_bit ? 1 : 0;
  }
  return known[slot] == 1 ? TerminalReading::eight_bit : TerminalReading::utf8;
}

// The character of sequence bytes at at, kept under the UTF-8 rule, into shown as the
// reading takes it: for an 8-bit terminal each of its bytes is a character of its own.
void append_kept(const char* at, int sequence, TerminalReading reading, std::string* shown) {
  for (int i = 0; i < sequence; ++i) {
    bool as_is = true;
    if (reading == TerminalReading::eight_bit) terminal_character(at + i, reading, &as_is);
    *shown += as_is ? at[i] : '?';
  }
}

}  // namespace

std::string rewrite_by_character(const std::string& text,
                                 const std::function<void(const char*, int, std::string*)>& keep) {
  std::string rewritten;
  rewritten.reserve(text.size());
  const char* at = text.c_str();
  const char* end = at + text.size();
  while (at < end) {
    uint32_t code_point = 0;
    const int sequence = *at == '\0' ? 0 : utf8_sequence(at, &code_point);
    if (sequence == 0) {
      rewritten += '?';
      ++at;
      continue;
    }
    keep(at, sequence, &rewritten);
    at += sequence;
  }
  return rewritten;
}

// A name reaches the runner through a pipe, byte for byte, where the cleaner's own rule
// for a terminal does not apply; the runner applies it always, since a journal line or a
// mail is read on a terminal later. Invalid UTF-8 goes too: the journal keeps a message
// that is not UTF-8 as binary data, which journalctl does not show. A terminal of an
// 8-bit set takes each byte as a character, and a C1 control among them acts however it
// came: for it the bytes 0x80 to 0x9F of a character kept go as well.
std::string shown_text(const std::string& text, TerminalReading reading) {
  return rewrite_by_character(text, [reading](const char* at, int sequence, std::string* shown) {
    bool as_is = false;
    terminal_character(at, TerminalReading::utf8, &as_is);
    if (as_is) append_kept(at, sequence, reading, shown);
    else *shown += '?';
  });
}

void write_own_text(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(fd, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      // A write that takes no byte sets no errno: no error of a call is to be named then.
      if (first_output_failure == nullptr)
        first_output_failure = step < 0 ? strerror(errno) : "a write took nothing";
      return;
    }
    written += static_cast<size_t>(step);
  }
}

void set_line_mode(bool prefixed, bool quiet) {
  lines_prefixed = prefixed;
  lines_quiet = quiet;
}

// Every line gets its own prefix: without one, the journal would read a line that begins
// with "<" and a digit as one.
void write_line(int fd, const std::string& text, Priority priority) {
  const int level = static_cast<int>(priority);
  if (lines_quiet && level > static_cast<int>(Priority::warning)) return;
  const std::string prefix = lines_prefixed ? "<" + std::to_string(level) + ">" : "";
  write_own_text(fd, prefix + shown_text(text, reading_of(fd)) + '\n');
}

void write_line(int fd, const std::string& text) {
  write_line(fd, text, fd == 2 ? Priority::err : Priority::info);
}

const char* output_failed() { return first_output_failure; }
