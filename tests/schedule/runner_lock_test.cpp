// One runner at a time: the work directory is the lock. Two runs started together take
// turns; a run that finds the lock held waits (or, with --no-wait, ends), ends when a
// signal asks it to, and takes the directory that is named when its turn comes. No other
// user can hold the lock, and a user but root is told how to run without /run.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "run.h"
#include "schedule_fixture.h"
#include "throwaway_user.h"

namespace {

// Waits up to ten seconds for path to hold text.
bool file_shows(const std::string& path, const std::string& text) {
  for (int wait = 0; wait < 1000; ++wait) {
    if (read_file(path).find(text) != std::string::npos) return true;
    usleep(10 * 1000);
  }
  return false;
}

int open_for(const std::string& path, int flags) {
  return open(path.c_str(), flags | O_CLOEXEC, 0600);
}

std::string waits(const std::string& work) {
  return "dirkeep-purge: another dirkeep-purge is running in " + work + "; waiting for it to end\n";
}

// Each run's current directory, named by its pid, as RUN.
std::string without_run_folders(std::string text, const std::string& work) {
  const std::string start = ": cwd " + work + "/run.";
  for (size_t at = 0; (at = text.find(start, at)) != std::string::npos;) {
    const size_t name = at + std::string(": cwd ").size();
    text.replace(name, text.find('\n', name) - name, "RUN");
    at = name;
  }
  return text;
}

// Both runs end with 0; all the lines of one come before all of the other's, and the one
// that came second said once that it waited. The stand-in naps a second in the first
// line, so the second run is started well within the first one's run.
TEST_F(StandIn, TwoRunsStartedTogetherTakeTurns) {
  write_conf(conf(), "/srv/one NAP 3\n/srv/two *.LOG 3\n");
  const std::string report = root / "report.txt";
  const int out_fd = open_for(report, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND);
  ASSERT_GE(out_fd, 0);
  const std::string err_files[] = {root / "err.0", root / "err.1"};
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) {
    const int err_fd = open_for(err_files[i], O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(err_fd, 0);
    RunOptions options;
    options.set_env = {"TZ=RUN" + std::to_string(i)};   // the stand-in prints it: whose line it is
    options.unset_env = {"DIRKEEP_PREVIEW"};
    pids[i] = start_program(copied_runner(), {"--config", conf(), "--work-dir", work()}, options,
                            out_fd, err_fd);
    close(err_fd);
  }
  close(out_fd);
  for (const pid_t pid : pids) {
    int status = 0;
    ASSERT_TRUE(wait_for_end(pid, 20, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  auto lines_of = [this](int run) {
    std::string text;
    for (const std::string dir : {"/srv/one", "/srv/two"}) {
      const std::string line_name = conf() + (dir == "/srv/one" ? ":1" : ":2");
      for (const std::string& arg : {std::string("purgeold2"), std::string("--verbose"), dir,
                                     std::string(dir == "/srv/one" ? "NAP" : "*.LOG"), std::string("3")})
        text += line_name + ": arg " + arg + "\n";
      text += line_name + ": env PATH=/usr/sbin:/usr/bin:/sbin:/bin\n" + line_name + ": env LANG=C.UTF-8\n" +
              line_name + ": env TZ=RUN" + std::to_string(run) + "\n" + line_name + ": cwd RUN\n" +
              line_name + ": stdin /dev/null\n";
      if (dir == "/srv/one") text += line_name + ": napping\n";
      // The stand-in prints no summary of its own, and the closing line says so.
      text += line_name + ": " + dir + (dir == "/srv/one" ? " NAP" : " *.LOG") +
              ": 0 removed, 0 failed (no whole summary from purgeold2)\n";
    }
    return text;
  };
  const std::string out = without_run_folders(read_file(report), work());
  const int first = out.find("TZ=RUN1") < out.find("TZ=RUN0") ? 1 : 0;
  EXPECT_EQ(out, lines_of(first) + lines_of(1 - first));
  EXPECT_EQ(read_file(err_files[first]), "");
  EXPECT_EQ(read_file(err_files[1 - first]), waits(work()));
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
}

// The test holds the lock as a running runner would. --no-wait ends at once; a waiting
// run says so once, ends by the signal that asks it to, and, when the directory it waited
// for was removed (systemd removes a stopped service's runtime directory), takes the one
// that is named when its turn comes, not the removed one whose lock no later run sees.
TEST_F(Schedule, ARunWaitsForTheLockOrNot) {
  const std::string a = tree("a", {{"OLD.LOG", true}, {"NEW.LOG", false}});
  write_conf(conf(), a + " *.LOG 1\n");
  ASSERT_EQ(mkdir(work().c_str(), 0700), 0);
  const int held = open_for(work(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  RunResult result = run({"--no-wait"});
  EXPECT_EQ(result.err, "dirkeep-purge: another dirkeep-purge is running in " + work() +
                            " (--no-wait: nothing was cleaned)\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 1);

  const std::string report = root / "report.txt", err = root / "err.txt";
  auto start_waiting = [&]() {
    const int out_fd = open_for(report, O_WRONLY | O_CREAT | O_TRUNC);
    const int err_fd = open_for(err, O_WRONLY | O_CREAT | O_TRUNC);
    RunOptions options;
    options.unset_env = {"DIRKEEP_PREVIEW"};
    const pid_t pid = start_program(runner, {"--config", conf(), "--work-dir", work()}, options,
                                    out_fd, err_fd);
    close(out_fd);
    close(err_fd);
    return pid;
  };
  pid_t pid = start_waiting();
  ASSERT_TRUE(file_shows(err, waits(work())));
  EXPECT_TRUE(still_running(pid, 0.3));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(wait_for_end(pid, 10, &status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(read_file(err), waits(work()));
  EXPECT_EQ(read_file(report), "");
  EXPECT_EQ(list_dir(a), (std::vector<std::string>{"NEW.LOG", "OLD.LOG"}));

  pid = start_waiting();
  ASSERT_TRUE(file_shows(err, waits(work())));
  ASSERT_EQ(rmdir(work().c_str()), 0);
  close(held);
  ASSERT_TRUE(wait_for_end(pid, 10, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(err), waits(work()));
  EXPECT_EQ(read_file(report), conf() + ":1: Deleted \"" + a + "/OLD.LOG\"\n" + conf() + ":1: " + a +
                                   " *.LOG: 2 requested, 2 accessed, 1 old (1 removed, 0 kept, 0 failed)\n");
  EXPECT_EQ(list_dir(a), std::vector<std::string>{"NEW.LOG"});
  EXPECT_EQ(mode_of(work()), "0700");
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
}

// Another user may open, and so lock, whatever of the configuration it may read; the
// runner's lock is its own 0700 directory, which that user cannot open. A runner that
// locked anything the user can read would end here, by --no-wait.
TEST_F(Schedule, NoOtherUserCanHoldTheLock) {
  ThrowawayUser user("lock");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  chmod(root.path().c_str(), 0711);   // the user reaches the configuration, as /etc
  const std::string a = tree("a", {{"OLD.LOG", true}});
  write_conf(conf(), a + " *.LOG 1\n");
  write_conf(drop_ins() + "/10-a.conf", a + " *.TMP 1\n");
  ASSERT_EQ(mkdir(work().c_str(), 0700), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const std::vector<std::string> paths = {etc(), conf(), drop_ins(), drop_ins() + "/10-a.conf", work()};
  Forked holder([&] {
    close(report[0]);
    std::string held;
    if (user.become()) {
      for (const auto& path : paths) {
        const int fd = open(path.c_str(), O_RDONLY);   // kept open: the lock lasts
        held += fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? "held " : "not ";
      }
    }
    if (write(report[1], held.data(), held.size()) < 0) _exit(1);
    close(report[1]);
    sleep(30);
  });
  close(report[1]);
  std::string held;
  char buffer[64];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
    held.append(buffer, static_cast<size_t>(got));
  close(report[0]);
  ASSERT_EQ(held, "held held held held not ");

  const RunResult result = run({"--no-wait"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(exists(a + "/OLD.LOG"));
}

// A user but root cannot make or open the default work directory under /run: the
// refusal names the two options that let such a user run the cleaner on lines of their own.
TEST_F(Schedule, AUserButRootIsToldAboutWorkDirAndConfig) {
  ThrowawayUser user("wdir");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  chmod(root.path().c_str(), 0711);
  const std::string a = tree("a", {{"OLD.LOG", true}});
  write_conf(conf(), a + " *.LOG 1\n");
  const std::string closed = root / "closed";   // root's, as /run is
  mkdir(closed.c_str(), 0755);
  mkdir((closed + "/existing").c_str(), 0700);
  const std::string hint =
      ": Permission denied (as a user but root, give --work-dir DIR, a directory of your own,"
      " and --config FILE)\n";
  for (const std::string& work_dir : {closed + "/missing", closed + "/existing"}) {
    SCOPED_TRACE(work_dir);
    const RunResult result = run_program(
        as_user, {std::to_string(user.uid()), std::to_string(user.gid()), runner, "--config",
                  conf(), "--work-dir", work_dir});
    EXPECT_EQ(result.err, "dirkeep-purge: work directory " + work_dir + hint);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 1);
  }
  EXPECT_TRUE(exists(a + "/OLD.LOG"));
}

}  // namespace
