// A runner stopped while a line's cleaner deletes: it hands the signal on, and the last
// lines that the cleaner writes before it ends by that signal, its Deleted lines for every
// removal made, still reach the runner's report, so that its audit trail is whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "run.h"

namespace {

const std::string runner = RUNNER_PATH;

TEST(StopRelay, CleanersLastDeletedLinesReachTheReport) {
  constexpr int file_count = 50000;
  constexpr int stop_within_ms = 100;   // of the first deletion; the pass lasts longer
  TempDir root;
  const std::string etc = root / "etc", conf = etc + "/purge.conf", tree = root / "tree";
  mkdir(etc.c_str(), 0755);
  chmod(etc.c_str(), 0755);
  mkdir((etc + "/purge.d").c_str(), 0755);
  chmod((etc + "/purge.d").c_str(), 0755);
  mkdir(tree.c_str(), 0755);
  write_file(conf, tree + " *.TMP 30\n");
  chmod(conf.c_str(), 0644);
  const time_t old_stamp = time(nullptr) - 40 * 86400;
  std::vector<std::string> names;
  for (int i = 0; i < file_count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TMP", i);
    names.push_back(name);
    const int fd = open((tree + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const timespec stamps[2] = {{old_stamp, 0}, {old_stamp, 0}};
    futimens(fd, stamps);
    close(fd);
  }

  const std::string report = root / "report.txt";
  const int report_fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(report_fd, 0);
  RunOptions options;
  options.unset_env = {"DIRKEEP_PREVIEW"};
  const pid_t pid = start_program(runner, {"--config", conf, "--work-dir", root / "work"}, options,
                                  report_fd);
  close(report_fd);
  for (int wait = 0; wait < 40000 && exists(tree + "/" + names.front()); ++wait) usleep(500);
  const unsigned seed = static_cast<unsigned>(time(nullptr));
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, stop_within_ms)(random) * 1000));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(wait_for_end(pid, 20, &status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

  const std::string lead = conf + ":1: Deleted \"" + tree + "/";
  const std::string text = read_file(report);
  std::set<std::string> printed;
  size_t lines = 0;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (line.rfind(lead, 0) != 0) continue;   // a closing line, when the pass ended first
    printed.insert(line.substr(lead.size(), line.size() - lead.size() - 1));
    ++lines;
  }
  std::set<std::string> gone;
  const std::vector<std::string> still_there = list_dir(tree);
  std::set_difference(names.begin(), names.end(), still_there.begin(), still_there.end(),
                      std::inserter(gone, gone.end()));
  EXPECT_FALSE(gone.empty());
  EXPECT_EQ(lines, printed.size());
  EXPECT_TRUE(printed == gone) << printed.size() << " names relayed, " << gone.size() << " files gone";
}

}  // namespace
