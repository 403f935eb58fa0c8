// Starts a program under a fault that a test cannot set up from outside the child:
//   fault_exec [--fsize-zero] [--ignore-xfsz] [--unprivileged] [--slow-unlink] PROGRAM ARGS...
// --fsize-zero   no file may grow (RLIMIT_FSIZE 0), so every write to a file fails;
// --ignore-xfsz  SIGXFSZ ignored, so such a write fails with EFBIG instead of killing;
// --unprivileged the program runs as nobody, where root would be let through anyway.
// --slow-unlink  the program's unlinkat calls are slowed and logged (slow_unlink.cpp); a
//                sanitizer's runtime then no longer comes first among its libraries.
// Everything the program starts inherits the same.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uid_t nobody = 65534;

int fail(const char* what) {
  std::perror(what);
  return 125;
}

bool preload_slow_unlink() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
  return setenv("LD_PRELOAD", SLOW_UNLINK_PATH, 1) == 0 && setenv("ASAN_OPTIONS", options.c_str(), 1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--fsize-zero") == 0) {
      const rlimit none = {0, 0};
      if (setrlimit(RLIMIT_FSIZE, &none) != 0) return fail("setrlimit");
    } else if (std::strcmp(argv[i], "--ignore-xfsz") == 0) {
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return fail("signal");
    } else if (std::strcmp(argv[i], "--unprivileged") == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
        return fail("setuid");
    } else if (std::strcmp(argv[i], "--slow-unlink") == 0) {
      if (!preload_slow_unlink()) return fail("setenv");
    } else {
      std::fprintf(stderr, "fault_exec: unknown option %s\n", argv[i]);
      return 125;
    }
  }
  if (i == argc) return 125;
  execv(argv[i], argv + i);
  return fail("execv");
}
