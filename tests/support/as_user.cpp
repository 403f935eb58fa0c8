// Runs a program as another user, for a tool that a test must run as someone other than
// root and other than nobody:
//   as_user UID GID PROGRAM ARGS...
// The program gets GID as its only group. Exit status 125 when the switch fails, 127
// when the program cannot be started.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: as_user UID GID PROGRAM ARGS...\n");
    return 125;
  }
  const uid_t uid = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
  const gid_t gid = static_cast<gid_t>(std::strtoul(argv[2], nullptr, 10));
  if (uid == 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
    std::perror("as_user");
    return 125;
  }
  execv(argv[3], argv + 3);
  std::perror("as_user: execv");
  return 127;
}
