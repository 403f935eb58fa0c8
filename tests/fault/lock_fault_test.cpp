// Runs that share one current directory share its listing file's name. Each takes the
// directory's lock for its listing step, so that one started while another lists waits
// for it: each reads its own listing. A wait that lasts is told; a lock that cannot be
// taken at all is a failed listing that leaves the listing file alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

const std::string waiting_line = ": waiting for another run in the current directory to end\n";

// Tools started together: each child waits at the gate until it opens, so that all of them
// begin within a moment of each other.
class StartGate {
 public:
  StartGate() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~StartGate() { open_gate(); }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  // In the child: returns once the gate is open.
  void wait() const {
    close(fds_[1]);
    char byte;
    while (read(fds_[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  void open_gate() {
    for (int& fd : fds_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

 private:
  int fds_[2];
};

// A tool in the background from cwd, standard output into out_file and standard error
// into err_file, started once the gate opens (none: at once).
pid_t start_tool(const std::string& tool, const std::vector<std::string>& args,
                 const std::string& cwd, const std::string& out_file,
                 const std::string& err_file, const StartGate* gate = nullptr) {
  std::vector<std::string> storage = {tool};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDWR);
    if (out < 0 || err < 0 || none < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    setsid();
    setenv("TZ", "UTC0", 1);
    unsetenv("COMSPEC");
    if (gate != nullptr) gate->wait();
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool wait_for_text(const std::string& path, const std::string& text, double seconds) {
  for (double waited = 0; waited < seconds; waited += 0.01) {
    if (exists(path) && read_file(path).find(text) != std::string::npos) return true;
    usleep(10 * 1000);
  }
  return false;
}

using LockFault = FaultTest;

// Cleaners started together from one current directory, each over a folder of its own that
// holds old files of every run's kind under the same names, enough for a listing longer
// than one read: run i cleans *.Ti in folder i. Each must read its own listing, delete
// exactly its own kind and end with status 0; none may end with 0 having read another's
// listing or an empty one.
TEST_F(LockFault, CleanersStartedTogetherEachCleanExactlyTheirOwn) {
  constexpr int names_per_kind = 40;
  const struct {
    size_t runs;
    int rounds;
  } cases[] = {{2, 20}, {8, 5}};
  for (const auto& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      SCOPED_TRACE(std::to_string(c.runs) + " runs, round " + std::to_string(round));
      std::vector<std::string> folders;
      for (size_t run = 0; run < c.runs; ++run) {
        folders.push_back(dir / ("r" + std::to_string(c.runs) + "-" + std::to_string(round) + "-" +
                                 std::to_string(run)));
        std::filesystem::create_directory(folders.back());
        for (size_t kind = 0; kind < c.runs; ++kind)
          for (int i = 0; i < names_per_kind; ++i)
            add_file(folders.back() + "/F" + std::to_string(i) + ".T" + std::to_string(kind), long_ago);
      }
      std::vector<pid_t> cleaners;
      {
        StartGate gate;
        for (size_t run = 0; run < c.runs; ++run)
          cleaners.push_back(start_tool(purgeold2, {folders[run], "*.T" + std::to_string(run), "30"},
                                        dir.path(), dir / ("out" + std::to_string(run)),
                                        dir / ("err" + std::to_string(run)), &gate));
      }
      for (size_t run = 0; run < c.runs; ++run) {
        const int status = finish(cleaners[run]);
        const std::string out = read_file(dir / ("out" + std::to_string(run)));
        EXPECT_EQ(status, 0) << out;
        const std::string kind = ".T" + std::to_string(run);
        int own_left = 0, others_left = 0;
        for (const auto& name : list_dir(folders[run]))
          (name.substr(name.size() - kind.size()) == kind ? own_left : others_left) += 1;
        EXPECT_EQ(own_left, 0) << out;
        EXPECT_EQ(others_left, static_cast<int>(c.runs - 1) * names_per_kind) << out;
        EXPECT_EQ(out, summary(names_per_kind, names_per_kind, names_per_kind));
      }
      EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
      if (HasFailure()) return;
    }
  }
}

// Checkers started together from one current directory, each over a folder of files
// whose three stamps differ, under names of the folder's own: each reports its own.
TEST_F(LockFault, CheckersStartedTogetherEachReportTheirOwn) {
  constexpr size_t runs = 4;
  constexpr int files_per_folder = 6;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> folders;
    for (size_t run = 0; run < runs; ++run) {
      folders.push_back(dir / ("c" + std::to_string(round) + "-" + std::to_string(run)));
      std::filesystem::create_directory(folders.back());
      for (int i = 0; i < files_per_folder; ++i) {
        const std::string file = folders.back() + "/R" + std::to_string(run) + "F" + std::to_string(i) + ".TXT";
        add_file(file, long_ago);
        set_times(file, long_ago, long_ago - day);   // born now: three stamps that differ
      }
    }
    std::vector<pid_t> checkers;
    {
      StartGate gate;
      for (size_t run = 0; run < runs; ++run)
        checkers.push_back(start_tool(datechk2, {folders[run], "*"}, dir.path(),
                                      dir / ("out" + std::to_string(run)),
                                      dir / ("err" + std::to_string(run)), &gate));
    }
    for (size_t run = 0; run < runs; ++run) {
      const int status = finish(checkers[run]);
      const std::string out = read_file(dir / ("out" + std::to_string(run)));
      EXPECT_EQ(status, 0) << out;
      for (size_t other = 0; other < runs; ++other)
        EXPECT_EQ(out.find("Filespec:  R" + std::to_string(other) + "F") != std::string::npos,
                  other == run) << out;
      for (int i = 0; i < files_per_folder; ++i)
        EXPECT_NE(out.find("Filespec:  R" + std::to_string(run) + "F" + std::to_string(i) + ".TXT"),
                  std::string::npos) << out;
      EXPECT_NE(out.find(discrepancies + system_line()), std::string::npos) << out;
    }
    EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
    if (HasFailure()) return;
  }
}

// The test holds the current directory's lock as another run would: the tool waits, says
// so once on standard error after a second, lists nothing meanwhile, and once the lock is
// let go it runs as always, its status 0: the wait is no failure.
TEST_F(LockFault, WaitForAnotherRunIsToldAndTheRunGoesOnAfterIt) {
  struct Case {
    const std::string& tool;
    const char* program;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {purgeold2, "purgeold2", {d, "*.TMP", "30"}, summary(2, 2, 1)},
      {datechk2, "datechk2", {d, "*.TMP"}, no_discrepancies + system_line()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    add_old("OLD.TMP");
    add_new("NEW.TMP");
    const int lock = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const std::string out = dir / (std::string(c.program) + ".out");
    const std::string err = dir / (std::string(c.program) + ".err");
    const pid_t tool = start_tool(c.tool, c.args, dir.path(), out, err);
    const bool told = wait_for_text(err, c.program + waiting_line, 10);
    usleep(200 * 1000);
    const std::vector<std::string> left_while_waiting = left();
    const bool listing_while_waiting =
        exists(dir / "__OLDWRK.DOC") || exists(dir / "__LSTWRK.DOC");
    close(lock);
    EXPECT_EQ(finish(tool), 0);
    EXPECT_TRUE(told) << read_file(err);
    EXPECT_EQ(left_while_waiting, (std::vector<std::string>{"NEW.TMP", "OLD.TMP"}));
    EXPECT_FALSE(listing_while_waiting);
    EXPECT_EQ(read_file(out), c.out);
    EXPECT_EQ(read_file(err), c.program + waiting_line);
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
  }
}

// A lock that cannot be taken at all (the directory cannot be opened, flock fails) is a
// failed listing, never a run without it: the failure message, the reason, status 1, and
// nothing listed or deleted. The listing file there may be another run's: it stays.
TEST_F(LockFault, LockThatCannotBeTakenFailsTheListingAndLeavesTheListingFile) {
  struct Case {
    const char* call;
    int error_number;
  } cases[] = {{"flock", ENOLCK}, {"open", EMFILE}};
  const std::string others_listing = "OLD.TMP\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    add_old("OLD.TMP");
    for (const char* name : {"__OLDWRK.DOC", "__LSTWRK.DOC"}) write_file(dir / name, others_listing);
    RunOptions faulty = options;
    faulty.set_env.push_back("LD_PRELOAD=" + std::string(FAULT_INJECT_PATH));
    const char* asan = std::getenv("ASAN_OPTIONS");
    faulty.set_env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                             ":verify_asan_link_order=0");
    faulty.set_env.push_back(std::string("FAULT_INJECT_CALL=") + c.call);
    faulty.set_env.push_back("FAULT_INJECT_AT=1");
    faulty.set_env.push_back("FAULT_INJECT_AS=" + std::to_string(c.error_number));
    const std::string reason = std::string(": cannot lock the current directory: ") +
                               strerror(c.error_number) + "\n";

    faulty.set_env.push_back("FAULT_INJECT_IN=purgeold2");
    RunResult r = run_program(purgeold2, {d, "*.TMP", "30"}, faulty);
    EXPECT_EQ(r.out, cleaner_failure(command("*.TMP")) + summary(0, 0, 0));
    EXPECT_EQ(r.err, "purgeold2" + reason);
    EXPECT_EQ(r.exit_status, 1);

    faulty.set_env.back() = "FAULT_INJECT_IN=datechk2";
    r = run_program(datechk2, {d, "*.TMP"}, faulty);
    EXPECT_EQ(r.out, "Error opening \"" + command("*.TMP", "__LSTWRK.DOC") + "\"\n" +
                         no_discrepancies + system_line());
    EXPECT_EQ(r.err, "datechk2" + reason);
    EXPECT_EQ(r.exit_status, 1);

    EXPECT_EQ(left(), std::vector<std::string>{"OLD.TMP"});
    for (const char* name : {"__OLDWRK.DOC", "__LSTWRK.DOC"})
      EXPECT_EQ(read_file(dir / name), others_listing) << name;
  }
}

// A user's run from a current directory that the user may write and pass through but not
// read (mode 0300): the lock cannot be taken, which says why, and nothing is deleted.
TEST_F(LockFault, CurrentDirectoryThatCannotBeReadCannotBeLocked) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user (nobody)";
  constexpr uid_t nobody = 65534;
  add_old("OLD.TMP");
  chmod(dir.path().c_str(), 0755);
  const std::string run_dir = dir / "run";
  mkdir(run_dir.c_str(), 0300);
  ASSERT_EQ(chown(run_dir.c_str(), nobody, nobody), 0);
  ASSERT_EQ(chown(d.c_str(), nobody, nobody), 0);
  ASSERT_EQ(lchown(in_d("OLD.TMP").c_str(), nobody, nobody), 0);
  options.cwd = run_dir;
  RunResult r = clean("*.TMP", {"--unprivileged"});
  EXPECT_EQ(r.out, cleaner_failure(command("*.TMP")) + summary(0, 0, 0));
  EXPECT_EQ(r.err, "purgeold2: cannot lock the current directory: Permission denied\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(left(), std::vector<std::string>{"OLD.TMP"});
}

}  // namespace
