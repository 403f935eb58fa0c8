// The frame's raw operations over INT 21h, as a DOS text-mode program does them.
#include "platform.h"

#include "environment.h"
#include "int21.h"

namespace {

constexpr uint16_t standard_output = 1;
constexpr uint8_t open_for_reading = 0;

int write_all(const char* bytes, uint16_t count) {
  uint16_t written;
  if (count == 0) return 0;
  if (dos_write(standard_output, bytes, count, &written) != 0) return -1;
  return written == count ? 0 : -1;
}

}  // namespace

// Each "\n" goes out as CR LF.
int platform_write(const char* bytes, unsigned count) {
  int result = 0;
  unsigned start = 0;
  for (unsigned at = 0; at < count; ++at) {
    if (bytes[at] != '\n') continue;
    result |= write_all(bytes + start, static_cast<uint16_t>(at - start));
    result |= write_all("\r\n", 2);
    start = at + 1;
  }
  result |= write_all(bytes + start, static_cast<uint16_t>(count - start));
  return result;
}

// The DOS console draws every byte but a few controls as a glyph, and a DOS name holds no
// control character: what the tools print goes out as it is.
bool platform_output_is_terminal() {
  return false;
}

// The console's code page is an 8-bit one.
bool platform_terminal_reads_utf8() {
  return false;
}

int platform_open_read(const char* path, int* handle) {
  uint16_t dos_handle;
  const int result = dos_open(path, open_for_reading, &dos_handle);
  *handle = dos_handle;
  return result;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  uint16_t read_count;
  const int result = dos_read(static_cast<uint16_t>(handle), buffer,
                              static_cast<uint16_t>(count), &read_count);
  *got = read_count;
  return result;
}

int platform_close(int handle) {
  return dos_close(static_cast<uint16_t>(handle));
}

int platform_delete(const char* path) {
  const int result = dos_delete(path);
  return result == dos_file_not_found ? 0 : result;
}

// DOS runs one program at a time: nothing can swap the directory during the run, no second
// run shares the listing file, and no signal ends the program while its listing file stands.
// DOS has one console stream, standard output, and no signal ends its programs; a failed
// listing shows in the failure message and the exit status.
int platform_write_error(const char*, unsigned) { return 0; }
const char* platform_failure_reason() { return ""; }
const char* platform_output_failure_reason() { return ""; }
void platform_guard_listing_file(const char*, void (*)()) {}
void platform_hold_ending() {}
void platform_release_ending() {}
int platform_lock_current_directory(uint32_t) { return 0; }
void platform_unlock_current_directory() {}
int platform_hold_directory(const char*) { return 0; }
// DOS keeps one stamp, the last write, which is the one the cleaner compares there.
bool platform_held_directory_records_access() { return true; }

bool platform_environment_value(const char* name, char* value, int size) {
  return environment_value(name, value, size) >= 0;
}

CtrlZRule platform_ctrl_z_rule() {
  return CtrlZRule::anywhere;
}

void platform_exit(int status) {
  dos_exit(static_cast<uint8_t>(status));
}
