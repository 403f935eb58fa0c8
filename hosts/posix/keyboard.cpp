// KbdCharIn, wait mode: one key from the controlling terminal, without echo. The
// terminal is put back as it was after the read, and also when a signal ends the
// process during it. No stamp is read ahead during the wait (readahead.h).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "keydecode.h"
#include "os2.h"
#include "readahead.h"
#include "signals.h"

namespace {

// The bytes of one key press arrive together; a lone Esc has nothing behind it.
constexpr int escape_follow_ms = 50;
// Longer than any sequence of a key we know; a longer one ends there, as its first byte.
constexpr size_t key_sequence_max = 32;

// One byte at a time, no echo, no line editing; Ctrl-C still interrupts. Enter gives CR.
termios key_mode(const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

APIRET read_byte(int fd, unsigned char* byte) {
  ssize_t got;
  do {
    got = read(fd, byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? NO_ERROR : ERROR_READ_FAULT;
}

bool byte_follows(int fd) {
  pollfd waiting = {fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, escape_follow_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (waiting.revents & POLLIN) != 0;
}

APIRET read_key(int fd, KBDKEYINFO* key) {
  unsigned char bytes[key_sequence_max];
  size_t count = 0;
  if (read_byte(fd, &bytes[count]) != NO_ERROR) return ERROR_READ_FAULT;
  ++count;
  for (;;) {
    const KeyDecode decoded = decode_key(bytes, count, key);
    if (decoded == KeyDecode::complete) return NO_ERROR;
    if (decoded == KeyDecode::unrecognised || count == key_sequence_max || !byte_follows(fd) ||
        read_byte(fd, &bytes[count]) != NO_ERROR) {
      first_byte_key(bytes[0], key);
      return NO_ERROR;
    }
    ++count;
  }
}

ULONG milliseconds_now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<ULONG>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

APIRET KbdCharIn(KBDKEYINFO* key, USHORT wait, HKBD keyboard) {
  (void)keyboard;   // only the default keyboard: the controlling terminal
  if (key == nullptr || wait != IO_WAIT) return ERROR_INVALID_PARAMETER;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ERROR_KBD_NO_DEVICE;
  termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    close(fd);
    return ERROR_KBD_NO_DEVICE;
  }
  host_guard_ending();
  host_watch_terminal(fd, &saved);
  const termios raw = key_mode(saved);
  APIRET result = ERROR_KBD_NO_DEVICE;
  if (tcsetattr(fd, TCSANOW, &raw) == 0) {
    host_pause_reads_ahead();   // a page after the key is read after it
    result = read_key(fd, key);
    host_resume_reads_ahead();
    tcsetattr(fd, TCSANOW, &saved);
  }
  host_watch_terminal(-1, nullptr);
  close(fd);
  if (result == NO_ERROR) key->time = milliseconds_now();
  return result;
}
