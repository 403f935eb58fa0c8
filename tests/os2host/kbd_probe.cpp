// Reads keys with KbdCharIn for the keyboard tests.
//   kbd_probe N          reads N keys; after each prints the record and the terminal's
//                        echo and canonical flags
//   kbd_probe interrupt  a child waits for a key and is ended by Ctrl-C; this process
//                        then prints how the child ended and the terminal's flags
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os2.h"

namespace {

void print_terminal_flags() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
  termios mode;
  if (fd < 0 || tcgetattr(fd, &mode) != 0) {
    std::printf(" no-terminal\n");
  } else {
    std::printf(" echo=%d icanon=%d\n", (mode.c_lflag & ECHO) ? 1 : 0,
                (mode.c_lflag & ICANON) ? 1 : 0);
  }
  if (fd >= 0) close(fd);
  std::fflush(stdout);
}

int read_keys(int count) {
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < count; ++i) {
    KBDKEYINFO key = {};
    const APIRET rc = KbdCharIn(&key, IO_WAIT, 0);
    std::printf("rc=%u key=%02x,%02x,%02x", rc, key.chChar, key.chScan, key.fbStatus);
    print_terminal_flags();
  }
  return 0;
}

int interrupted_read() {
  const pid_t child = fork();
  if (child == 0) {
    KBDKEYINFO key = {};
    KbdCharIn(&key, IO_WAIT, 0);
    _exit(0);
  }
  signal(SIGINT, SIG_IGN);
  std::printf("ready\n");
  std::fflush(stdout);
  int status = 0;
  waitpid(child, &status, 0);
  std::printf("signal=%d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  print_terminal_flags();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "interrupt") == 0) return interrupted_read();
  return read_keys(argc > 1 ? std::atoi(argv[1]) : 1);
}
