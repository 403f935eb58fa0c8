// Stands in for purgeold2 beside a copy of the runner: prints, one line each, its
// arguments, its environment, its current directory and whether its standard input is
// /dev/null, so that a test sees how the runner started it. Given the pattern SLEEP it
// then says so and waits to be ended by a signal (30 seconds at most); given NAP, it says
// so and ends after a second, so that a second runner started with it finds it running.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) std::printf("arg %s\n", argv[i]);
  for (char** entry = environ; *entry != nullptr; ++entry) std::printf("env %s\n", *entry);
  char cwd[4096];
  std::printf("cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  struct stat input, null_device;
  const bool null_input = fstat(0, &input) == 0 && stat("/dev/null", &null_device) == 0 &&
                          S_ISCHR(input.st_mode) && input.st_rdev == null_device.st_rdev;
  std::printf("stdin %s\n", null_input ? "/dev/null" : "other");
  if (argc > 2 && std::strcmp(argv[argc - 2], "SLEEP") == 0) {
    std::printf("sleeping\n");
    std::fflush(stdout);
    sleep(30);
  }
  if (argc > 2 && std::strcmp(argv[argc - 2], "NAP") == 0) {
    std::printf("napping\n");
    std::fflush(stdout);
    sleep(1);
  }
  return 0;
}
