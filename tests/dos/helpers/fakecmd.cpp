// FAKECMD.COM: an interpreter stand-in for the DOS tests. Copied under the name that a
// test wants found (COMMAND.COM, SHELL.COM, ...), it appends one line to RAN.TXT with
// its own program path and its command tail as received, writes the listing file
// __OLDWRK.DOC as a copy of CANNED.LST (empty when there is none), and ends with the
// exit code that the variable FAKERC gives (0 without it).
#include <stdint.h>

#include "environment.h"
#include "int21.h"

extern const uint16_t psp_environment_segment;   // com.ld
extern const uint8_t psp_command_tail[];

namespace {

constexpr uint8_t open_for_writing = 1;
constexpr uint16_t environment_max = 32768;
constexpr int program_path_max = 128;

char line[program_path_max + 128 + 2];
char block[512];

// DOS 3 and later put the program's own path behind the environment's closing empty
// string and a word count.
int take_program_path(char* out) {
  const uint16_t segment = psp_environment_segment;
  uint16_t at = 0;
  auto byte_at = [segment](unsigned offset) {
    return static_cast<char>(far_byte(segment, static_cast<uint16_t>(offset)));
  };
  while (at < environment_max && (byte_at(at) != 0 || byte_at(at + 1u) != 0)) ++at;
  at = static_cast<uint16_t>(at + 4);   // the two zeros, the word count
  int length = 0;
  for (; length < program_path_max && byte_at(at) != 0; ++at) out[length++] = byte_at(at);
  return length;
}

void record_run() {
  int length = take_program_path(line);
  for (int i = 0; i < psp_command_tail[0]; ++i)
    line[length++] = static_cast<char>(psp_command_tail[1 + i]);
  line[length++] = '\r';
  line[length++] = '\n';
  uint16_t handle, written;
  if (dos_open("RAN.TXT", open_for_writing, &handle) == 0) {
    dos_seek_end(handle);
  } else if (dos_create("RAN.TXT", &handle) != 0) {
    return;
  }
  dos_write(handle, line, static_cast<uint16_t>(length), &written);
  dos_close(handle);
}

void write_listing() {
  uint16_t listing, canned, got, written;
  if (dos_create("__OLDWRK.DOC", &listing) != 0) return;
  if (dos_open("CANNED.LST", 0, &canned) == 0) {
    while (dos_read(canned, block, sizeof block, &got) == 0 && got != 0)
      dos_write(listing, block, got, &written);
    dos_close(canned);
  }
  dos_close(listing);
}

uint8_t exit_code() {
  char text[4];
  if (environment_value("FAKERC", text, sizeof text) <= 0) return 0;
  uint8_t code = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
    code = static_cast<uint8_t>(code * 10 + (*p - '0'));
  return code;
}

}  // namespace

int main(int, char**) {
  record_run();
  write_listing();
  dos_exit(exit_code());
}
