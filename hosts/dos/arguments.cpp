#include "arguments.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int split_command_tail(const char* tail, int length, char* program_name, char* text,
                       char** vector) {
  if (length > received_tail_max) length = received_tail_max;
  int count = 0;
  vector[count++] = program_name;
  int at = 0;
  while (true) {
    while (at < length && tail[at] != '\r' && is_blank(tail[at])) ++at;
    if (at == length || tail[at] == '\r') break;
    vector[count++] = text;
    bool quoted = false;
    // Every byte written was read, and a word's terminator takes the place of the
    // blank after it, so text never needs more than length + 1 bytes.
    for (; at < length && tail[at] != '\r' && (quoted || !is_blank(tail[at])); ++at) {
      if (tail[at] == '"')
        quoted = !quoted;
      else
        *text++ = tail[at];
    }
    *text++ = '\0';
  }
  vector[count] = nullptr;
  return count;
}
