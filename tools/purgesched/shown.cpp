#include "shown.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>

#include "terminal.h"
#include "utf8.h"

namespace {

const char* first_output_failure = nullptr;

}  // namespace

// A name reaches the runner through a pipe, byte for byte, where the cleaner's own rule
// for a terminal does not apply; the runner applies it always, since a journal line or a
// mail is read on a terminal later. Invalid UTF-8 goes too: the journal keeps a message
// that is not UTF-8 as binary data, which journalctl does not show.
std::string shown_text(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  const char* at = text.c_str();
  const char* end = at + text.size();
  while (at < end) {
    uint32_t code_point = 0;
    const int sequence = *at == '\0' ? 0 : utf8_sequence(at, &code_point);
    if (sequence == 0) {
      shown += '?';
      ++at;
      continue;
    }
    bool as_is = false;
    terminal_character(at, TerminalReading::utf8, &as_is);
    if (as_is) shown.append(at, static_cast<size_t>(sequence));
    else shown += '?';
    at += sequence;
  }
  return shown;
}

void write_own_text(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(fd, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      if (first_output_failure == nullptr) first_output_failure = strerror(step < 0 ? errno : EIO);
      return;
    }
    written += static_cast<size_t>(step);
  }
}

void write_line(int fd, const std::string& text) { write_own_text(fd, shown_text(text) + '\n'); }

const char* output_failed() { return first_output_failure; }
