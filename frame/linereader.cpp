#include "linereader.h"

namespace {

constexpr char ctrl_z = 26;

// The next raw byte, taking a new block from the file when the last is used up.
// False at the end of the data or when a read fails; either way a read went past the end.
bool fetch_byte(LineReader* reader, char* c) {
  if (reader->position == reader->filled) {
    unsigned got = 0;
    if (reader->data_ended) {
      reader->at_eof = true;
      return false;
    }
    if (platform_read(reader->handle, reader->block, reader_block_size, &got) != 0) {
      reader->read_failed = true;
      got = 0;
    }
    if (got == 0) {
      reader->data_ended = true;
      reader->at_eof = true;
      return false;
    }
    reader->position = 0;
    reader->filled = got;
  }
  *c = reader->block[reader->position++];
  return true;
}

bool peek_byte(LineReader* reader, char* c) {
  if (!fetch_byte(reader, c)) return false;
  --reader->position;
  return true;
}

// One character of text: CR LF reads as "\n"; a Ctrl-Z ends the data anywhere, or
// only as the file's last byte, as the build's rule says.
bool next_text_char(LineReader* reader, char* c) {
  if (!fetch_byte(reader, c)) return false;
  char next;
  if (*c == ctrl_z) {
    if (reader->ctrl_z == CtrlZRule::last_byte_only && peek_byte(reader, &next)) return true;
    reader->data_ended = true;
    reader->position = reader->filled;
    reader->at_eof = true;
    return false;
  }
  if (*c == '\r' && peek_byte(reader, &next) && next == '\n') {
    ++reader->position;
    *c = '\n';
  }
  return true;
}

}  // namespace

void reader_start(LineReader* reader, int handle, CtrlZRule ctrl_z_rule) {
  reader->handle = handle;
  reader->ctrl_z = ctrl_z_rule;
  reader->position = 0;
  reader->filled = 0;
  reader->data_ended = false;
  reader->read_failed = false;
  reader->at_eof = false;
  reader->stored = 0;
}

bool reader_get_line(LineReader* reader, char* buffer, int limit) {
  int stored = 0;
  char c;
  while (stored < limit - 1 && next_text_char(reader, &c)) {
    buffer[stored++] = c;
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  reader->stored = stored;
  return stored > 0 && !reader->read_failed;
}

bool reader_at_eof(const LineReader* reader) {
  return reader->at_eof;
}

int reader_stored(const LineReader* reader) {
  return reader->stored;
}

bool reader_failed(const LineReader* reader) {
  return reader->read_failed;
}
