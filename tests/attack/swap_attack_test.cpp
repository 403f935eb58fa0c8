// The cleaned directory exchanged, over and over while the cleaner runs, with a link to
// another directory that holds the same names. A stamp read in one directory and a
// deletion in the other would take a file that the rules keep; the run may act on
// whichever directory the path named when the tool took hold of it, and only there.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "child_process.h"
#include "fault_env.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

constexpr int name_count = 200;
constexpr int runs = 5;
constexpr int exchanger_seconds = 10;   // the loop's own bound, should the test die

// Both paths stay, each now naming what the other named.
int exchange(const std::string& a, const std::string& b) {
  return static_cast<int>(
      syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

bool is_link(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string name_of(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%03d.DAT", i);
  return name;
}

// Of the other directory's files, every even one is new and every odd one old but
// read-only: none of them may ever go.
class SwappedDirectory : public FaultTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(other);
    for (int i = 0; i < name_count; ++i) {
      const std::string path = other + "/" + name_of(i);
      add_file(path, i % 2 == 0 ? now : long_ago);
      if (i % 2 != 0) chmod(path.c_str(), 0444);
    }
    std::filesystem::create_directory_symlink(other, link);
  }

  // The listed directory's old files, put back where a run took them.
  void refill_d() {
    for (int i = 0; i < name_count; ++i)
      if (!exists(in_d(name_of(i)))) add_old(name_of(i));
  }

  std::vector<std::string> gone_from_other() const {
    std::vector<std::string> gone;
    for (int i = 0; i < name_count; ++i)
      if (!exists(other + "/" + name_of(i))) gone.push_back(name_of(i));
    return gone;
  }

  const std::string other = dir / "other";
  const std::string link = dir / "link";
};

// Five runs, each with the exchange loop going for the whole run.
TEST_F(SwappedDirectory, NoKeptFileGoesWhileTheDirectoryIsSwappedFiveRuns) {
  if (exchange(d, link) != 0) GTEST_SKIP() << "renameat2 RENAME_EXCHANGE: " << std::strerror(errno);
  ASSERT_EQ(exchange(d, link), 0);
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    refill_d();
    RunResult r;
    {
      const std::string a = d, b = link;
      Forked exchanger([a, b] {
        const time_t end = time(nullptr) + exchanger_seconds;
        while (time(nullptr) < end)
          for (int i = 0; i < 1000; ++i) exchange(a, b);
      });
      options.timeout_seconds = 10;
      r = run_program(purgeold2, {d, "*", "30"}, options);
    }
    if (is_link(d)) {
      ASSERT_EQ(exchange(d, link), 0);
    }
    ASSERT_FALSE(is_link(d));
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_EQ(gone_from_other(), std::vector<std::string>{}) << r.out;
    if (HasFailure()) break;
  }
}

}  // namespace
