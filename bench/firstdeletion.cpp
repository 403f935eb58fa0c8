// firstdeletion DIR COMMAND [ARGUMENT...]: starts COMMAND (no shell; its standard input
// and output are /dev/null, as under hyperfine) and prints the milliseconds from just before
// its start to the first entry deleted in DIR, then ends it with SIGTERM and waits for it:
// the rest of its run would tell nothing more. inotify sees the deletion as the kernel makes
// it, whoever makes it, so the command runs as it always does (no tracer slows its system
// calls). Exit status 1 when the command ends, or cannot start, without deleting anything.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr const char* program = "firstdeletion";

int fail(const char* what, const char* subject) {
  fprintf(stderr, "%s: %s %s: %s\n", program, what, subject, strerror(errno));
  return 1;
}

double milliseconds_since(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6;
}

// Waits for the first deletion in the watched directory or for the command's end,
// whichever comes first; true for a deletion. A deletion seen together with the end counts.
bool deletion_came_first(int deletions, int command) {
  pollfd waits[2] = {{deletions, POLLIN, 0}, {command, POLLIN, 0}};
  while (poll(waits, 2, -1) < 0)
    if (errno != EINTR) return false;
  return waits[0].revents & POLLIN;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s DIR COMMAND [ARGUMENT...]\n", program);
    return 2;
  }
  const int deletions = inotify_init1(IN_CLOEXEC);
  if (deletions < 0) return fail("cannot start", "inotify");
  if (inotify_add_watch(deletions, argv[1], IN_DELETE | IN_ONLYDIR) < 0) return fail("cannot watch", argv[1]);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) return fail("cannot start", argv[2]);
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(127);
    execvp(argv[2], argv + 2);
    fail("cannot start", argv[2]);
    _exit(127);
  }
  const int command = int(syscall(SYS_pidfd_open, child, 0));
  if (command < 0) return fail("cannot follow", argv[2]);
  const bool deleted = deletion_came_first(deletions, command);
  const double first_ms = milliseconds_since(start);
  if (deleted) kill(child, SIGTERM);
  close(deletions);
  waitpid(child, nullptr, 0);
  if (!deleted) {
    fprintf(stderr, "%s: %s deleted nothing in %s\n", program, argv[2], argv[1]);
    return 1;
  }
  printf("%.1f\n", first_ms);
  return 0;
}
