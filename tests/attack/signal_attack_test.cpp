// Signals that would end a run part-way: a standard output whose reader has gone (a
// pipe into `head -c1`), an interrupt or termination sent to the tool alone while the
// interpreter runs, and one that stops a long pass, whose audit trail must stay whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>

#include "child_process.h"
#include "fault_env.h"

namespace {

constexpr int missing_names = 3000;   // each an error line, far more than a pipe holds
constexpr int old_names = 10;

// The listing names many files that do not exist before the old ones, so the pass is
// still writing when the reader goes: the rest of the pass must still be done.
TEST_F(FaultTest, ClosedOutputPipeDoesNotEndThePass) {
  std::string listing;
  for (int i = 0; i < missing_names; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "MISSING%04d", i);
    listing += std::string(name) + "\r\n";
  }
  for (int i = 0; i < old_names; ++i) {
    const std::string name = "OLD" + std::to_string(i) + ".TMP";
    add_old(name);
    listing += name + "\r\n";
  }
  use_interpreter(listing);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);   // the least a pipe holds, so the writer must wait
  const pid_t tool = start_program(purgeold2, {d, "*.TMP", "30"}, options, out[1]);
  close(out[1]);
  char first;
  EXPECT_EQ(read(out[0], &first, 1), 1);
  close(out[0]);
  int status = 0;
  ASSERT_TRUE(wait_for_end(tool, 10, &status));
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The pass goes on to its end; the report that could not be written makes the status 1.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_EQ(left(), std::vector<std::string>{});
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
}

// The interpreter writes part of a listing, says who it is, then waits: the signal must
// end the interpreter too, take the listing file away and delete nothing.
TEST_F(FaultTest, SignalWhileTheInterpreterRunsEndsBothAndRemovesTheListing) {
  const std::string pid_file = dir / "interpreter.pid";
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    std::filesystem::remove(pid_file);
    add_old("OLD1.TMP");
    add_old("OLD2.TMP");
    use_interpreter("OLD1.TMP\r\nOLD2.TMP\r\n",
                    "echo $$ > '" + pid_file + ".new' && mv '" + pid_file + ".new' '" + pid_file +
                        "'\nexec sleep 10");
    const pid_t tool = start_program(purgeold2, {d, "*.TMP", "30"}, options);
    for (int wait = 0; wait < 500 && !exists(pid_file); ++wait) usleep(10 * 1000);
    ASSERT_TRUE(exists(pid_file)) << "the interpreter never started";
    const pid_t interpreter = static_cast<pid_t>(std::stol(read_file(pid_file)));
    ASSERT_GT(interpreter, 0);

    kill(tool, signal_number);
    int status = 0;
    const bool ended = wait_for_end(tool, 5, &status);
    const bool interpreter_left = still_running(interpreter, 2);
    if (interpreter_left) kill(interpreter, SIGKILL);
    ASSERT_TRUE(ended) << "the tool did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_FALSE(interpreter_left) << "the interpreter went on running";
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
    EXPECT_EQ(left(), (std::vector<std::string>{"OLD1.TMP", "OLD2.TMP"}));
    if (HasFailure()) break;
  }
}

// The pass has printed a few lines, too few to fill the tool's buffer, and is deleting a
// long run of old files when a signal ends it: what it printed is written out first.
TEST_F(FaultTest, SignalDuringThePassKeepsTheLinesPrintedSoFar) {
  constexpr int old_count = 60000;      // a pass that lasts long enough to be caught
  // A stand-in interpreter lists three lines longer than any name, then the old files.
  std::string listing, printed;
  for (const char* tail : {"-1.TXT", "-2.TXT", "-3.TXT"}) {
    const std::string line = std::string(255, 'L') + tail;
    listing += line + "\r\n";
    // Read in two pieces, the first cut to the longest name: neither names a file.
    for (const std::string& piece : {line.substr(0, 255), line.substr(256)})
      printed += "\a\aError accessing \"" + d + "\\" + piece + "\"\n";
  }
  for (int i = 0; i < old_count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TMP", i);
    listing += std::string(name) + "\r\n";
    const int fd = open(in_d(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const timespec stamps[2] = {{long_ago, 0}, {long_ago, 0}};
    futimens(fd, stamps);
    close(fd);
  }
  use_interpreter(listing);
  const std::string out = dir / "out";
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(out_fd, 0);
  const pid_t tool = start_program(purgeold2, {d, "*", "30"}, options, out_fd);
  close(out_fd);
  for (int wait = 0; wait < 20000 && exists(in_d("F00000.TMP")); ++wait) usleep(500);
  kill(tool, SIGTERM);
  int status = 0;
  ASSERT_TRUE(wait_for_end(tool, 10, &status));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "the pass ended before the signal came; exit status "
      << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_FALSE(exists(in_d("F00000.TMP")));
  EXPECT_TRUE(exists(in_d("F59999.TMP"))) << "the signal came after the pass";
  EXPECT_EQ(read_file(out), printed);
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
}

// What a verbose run printed: the names of its Deleted lines in directory, in order; false
// when a line is anything else, or the text does not end a line.
bool names_deleted(const std::string& out, const std::string& directory, std::vector<std::string>* names) {
  const std::string lead = "Deleted \"" + directory + "/";
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = out.substr(at, end - at);
    if (line.rfind(lead, 0) != 0 || line.size() < lead.size() + 2 || line.back() != '"') return false;
    names->push_back(line.substr(lead.size(), line.size() - lead.size() - 1));
    at = end + 1;
  }
  return true;
}

// A verbose purge of 100,000 old files, stopped by SIGTERM, SIGINT and SIGHUP at a random
// moment of its pass: the names its Deleted lines give are the files gone, each once, and
// every line is whole. The files gone are made again for the next stop.
TEST_F(FaultTest, StopAtARandomMomentOfABigPurgeNamesEveryFileGone) {
  constexpr int file_count = 100000;
  constexpr int stop_within_ms = 250;   // of the first deletion; the pass lasts longer
  std::vector<std::string> names;
  for (int i = 0; i < file_count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%06d.TMP", i);
    names.push_back(name);
  }
  const auto make_files = [this](const std::vector<std::string>& which) {
    for (const auto& name : which) {
      const int fd = open(in_d(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      const timespec stamps[2] = {{long_ago, 0}, {long_ago, 0}};
      futimens(fd, stamps);
      close(fd);
    }
  };
  make_files(names);
  const unsigned seed = static_cast<unsigned>(time(nullptr));
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int stopped = 0;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    const std::string out = dir / "out";
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out_fd, 0);
    const pid_t tool = start_program(purgeold2, {"--verbose", d, "*.TMP", "30"}, options, out_fd);
    close(out_fd);
    for (int wait = 0; wait < 40000 && exists(in_d(names.front())); ++wait) usleep(500);
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, stop_within_ms)(random) * 1000));
    kill(tool, signal_number);
    int status = 0;
    ASSERT_TRUE(wait_for_end(tool, 20, &status));
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal_number) ++stopped;
    else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::vector<std::string> printed;
    const std::string text = read_file(out);
    const size_t summary_at = text.find("\nSUMMATION:");   // a pass that ended first
    EXPECT_TRUE(names_deleted(text.substr(0, summary_at), d, &printed)) << text.substr(0, 2000);
    std::set<std::string> gone;
    const std::vector<std::string> still_there = left();
    std::set_difference(names.begin(), names.end(), still_there.begin(), still_there.end(),
                        std::inserter(gone, gone.end()));
    EXPECT_EQ(printed.size(), gone.size());
    EXPECT_TRUE(std::set<std::string>(printed.begin(), printed.end()) == gone)
        << printed.size() << " names printed, " << gone.size() << " files gone";
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
    if (HasFailure()) break;
    make_files(std::vector<std::string>(gone.begin(), gone.end()));
  }
  EXPECT_GT(stopped, 0) << "every pass ended before its signal came";
}

}  // namespace
