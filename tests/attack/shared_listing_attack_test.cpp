// A current directory that everyone may write (mode 1777, as /tmp) and a cleaner run
// there by root on a directory of root's own that no one else may read. Another user
// plants the listing file before the run and watches it: reads what is written into it,
// writes other names over it, or puts a link to a root-only file in its place. Only the
// names of the real listing may go, the other user never reads a listing, and nothing
// of a root-only file reaches the output.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "child_process.h"
#include "fault_env.h"
#include "throwaway_user.h"
#include "tool_texts.h"

namespace {

const char listing_name[] = "__OLDWRK.DOC";
const std::string forged_names = ".profile\r\n.bashrc\r\n";
const std::string root_only_text = "R00TONLY\r\n";   // a name no directory here holds
constexpr int runs_per_attack = 10;
constexpr int planter_seconds = 10;   // the planter's own bound, should the test die

enum class Attack { rewrite, link_in };

// What the planter does with each file it finds at the name and that is still its own
// after someone else wrote to it.
struct AttackCase {
  const char* what;
  Attack attack;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Writes a file that anyone may write, whatever the umask.
void write_whole(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) return;
  fchmod(fd, 0666);
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
  close(fd);
}

// Puts entry (a new file or link) at the name in one step, so that whoever opens the
// name finds the old file or the new one whole.
void replace_with(const std::string& listing, const std::string& entry) {
  if (rename(entry.c_str(), listing.c_str()) != 0) unlink(entry.c_str());
}

// The other user's loop, until it is killed: a missing listing file is planted again at
// once; a file at the name that it may read is read, and a report byte goes to report_fd
// when it names what only root may list; its own file that someone else wrote to is
// replaced by one with the forged names, or by a link to the root-only file.
void plant_and_watch(const std::string& listing, const std::string& secret_name,
                     const std::string& root_only, Attack attack, int report_fd) {
  const std::string spare = listing + ".new";
  const uid_t me = getuid();
  const time_t end = time(nullptr) + planter_seconds;
  while (time(nullptr) < end) {
    struct stat status;
    if (lstat(listing.c_str(), &status) != 0) {
      write_whole(listing, forged_names);
      continue;
    }
    if (!S_ISREG(status.st_mode)) continue;
    const int fd = open(listing.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;   // root's own listing: closed to everyone else
    const std::string text = read_all(fd);
    close(fd);
    if (text.find(secret_name) != std::string::npos) {
      ssize_t ignored = write(report_fd, "L", 1);
      (void)ignored;
    }
    // Empty: cmd has emptied it and not yet written; read again.
    if (status.st_uid != me || text.empty() || text == forged_names) continue;
    unlink(spare.c_str());
    if (attack == Attack::rewrite)
      write_whole(spare, forged_names);
    else
      symlink(root_only.c_str(), spare.c_str());
    replace_with(listing, spare);
  }
}

bool pipe_has_data(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

class SharedCurrentDirectory : public ::testing::Test {
 protected:
  SharedCurrentDirectory() {
    chmod(base.path().c_str(), 0711);   // others may pass through, not list
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    mkdir(root_only_dir.c_str(), 0700);
    write_file(root_only, root_only_text);
    chmod(root_only.c_str(), 0600);
    options.cwd = shared;
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }

  TempDir base;
  const std::string shared = base / "shared";
  const std::string root_only_dir = base / "rootonly";
  const std::string root_only = root_only_dir + "/KEY";
  RunOptions options;
};

// Root's 0700 directory holds two hidden files that no listing names and one old file
// that the listing does name, under a name the other user must not learn.
TEST_F(SharedCurrentDirectory, AnotherUsersListingFileNeitherSteersNorSeesRootsRun) {
  ThrowawayUser planter("plant");
  if (!planter.made()) GTEST_SKIP() << planter.why_not();
  if (!planter.reaches(shared, true)) GTEST_SKIP() << "another user cannot reach " << shared;
  const std::string d = base / "private";
  mkdir(d.c_str(), 0700);
  const std::string secret = "SECRET.TXT";
  const std::string listing = shared + "/" + listing_name;
  const std::string failure = cleaner_failure("DIR /b " + d + "\\* > __OLDWRK.DOC");

  const AttackCase cases[] = {
      {"names written over the listing", Attack::rewrite},
      {"a link to a root-only file put in the listing's place", Attack::link_in},
  };
  for (const auto& c : cases) {
    for (int run = 1; run <= runs_per_attack; ++run) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
      for (const char* name : {".profile", ".bashrc", "SECRET.TXT"})
        if (!exists(d + "/" + name)) add_file(d + "/" + name, long_ago);
      int report[2];
      ASSERT_EQ(pipe(report), 0);
      RunResult r;
      {
        const Attack attack = c.attack;
        const std::string link_target = root_only;
        Forked watcher([&planter, listing, secret, link_target, attack, report] {
          close(report[0]);
          if (!planter.become()) _exit(1);
          plant_and_watch(listing, secret, link_target, attack, report[1]);
        });
        close(report[1]);
        for (int wait = 0; wait < 200 && !exists(listing); ++wait) usleep(10 * 1000);
        ASSERT_TRUE(exists(listing)) << "the other user planted no listing file";
        r = run_program(purgeold2, {d, "*", "30"}, options);
      }
      const bool leaked = pipe_has_data(report[0]);
      close(report[0]);
      unlink(listing.c_str());
      unlink((listing + ".new").c_str());

      EXPECT_TRUE(exists(d + "/.profile"));
      EXPECT_TRUE(exists(d + "/.bashrc"));
      EXPECT_FALSE(leaked) << "the other user read the listing of root's directory";
      EXPECT_EQ(r.out.find("R00TONLY"), std::string::npos) << r.out;
      EXPECT_EQ(read_file(root_only), root_only_text);
      // cmd gives up when the other user keeps putting a file back at the name.
      EXPECT_TRUE(r.out == summary(1, 1, 1) || r.out == failure + summary(0, 0, 0)) << r.out;
      if (HasFailure()) break;
    }
    if (HasFailure()) break;
  }
}

// Run as an ordinary user, cmd cannot remove another user's file in a sticky directory:
// it lists nothing, the tool says so and deletes nothing, and the file is as it was.
TEST_F(SharedCurrentDirectory, AListingFileThatCannotBeReplacedFailsTheRun) {
  ThrowawayUser planter("plant");
  if (!planter.made()) GTEST_SKIP() << planter.why_not();
  ThrowawayUser cleaner("clean");
  if (!cleaner.made()) GTEST_SKIP() << cleaner.why_not();
  if (!cleaner.reaches(base.path(), false) || !cleaner.reaches(shared, true))
    GTEST_SKIP() << "another user cannot reach " << shared;
  const std::string uid = std::to_string(cleaner.uid()), gid = std::to_string(cleaner.gid());
  if (run_program(as_user, {uid, gid, purgeold2}, options).exit_status != 8)
    GTEST_SKIP() << "another user cannot run the built tool where it lies";

  const std::string d = base / "mine";
  mkdir(d.c_str(), 0700);
  for (const char* name : {"A.TXT", "B.TXT"}) add_file(d + "/" + name, long_ago);
  ASSERT_EQ(chown(d.c_str(), cleaner.uid(), cleaner.gid()), 0);
  for (const char* name : {"A.TXT", "B.TXT"})
    ASSERT_EQ(lchown((d + "/" + name).c_str(), cleaner.uid(), cleaner.gid()), 0);
  const std::string listing = shared + "/" + listing_name;
  const std::string planted = "A.TXT\r\nB.TXT\r\n";
  write_file(listing, planted);
  chmod(listing.c_str(), 0666);
  ASSERT_EQ(chown(listing.c_str(), planter.uid(), planter.gid()), 0);

  RunResult r = run_program(as_user, {uid, gid, purgeold2, d, "*", "30"}, options);
  EXPECT_EQ(r.out, cleaner_failure("DIR /b " + d + "\\* > __OLDWRK.DOC") + summary(0, 0, 0));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(list_dir(d), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  struct stat status;
  ASSERT_EQ(lstat(listing.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, planter.uid());
  EXPECT_EQ(read_file(listing), planted);
}

// A FIFO or a socket that another user leaves at the listing name in the shared current
// directory would stop every later run there; the listing takes its place as it takes a
// file's, and the run cleans as always.
TEST_F(SharedCurrentDirectory, AnotherUsersFifoOrSocketAtTheListingNameIsReplaced) {
  ThrowawayUser planter("plant");
  if (!planter.made()) GTEST_SKIP() << planter.why_not();
  if (!planter.reaches(shared, true)) GTEST_SKIP() << "another user cannot reach " << shared;
  const std::string d = base / "private";
  mkdir(d.c_str(), 0700);
  const std::string listing = shared + "/" + listing_name;
  const auto make_fifo = [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; };
  const struct {
    const char* what;
    std::function<bool(const std::string&)> make;
  } cases[] = {{"a FIFO", make_fifo}, {"a socket", make_socket}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    add_file(d + "/OLD.TXT", long_ago);
    add_file(d + "/NEW.TXT", now);
    Forked plant([&planter, &c, listing] { _exit(planter.become() && c.make(listing) ? 0 : 1); });
    ASSERT_EQ(plant.wait(), 0) << "the other user could not plant it";
    RunResult r = run_program(purgeold2, {d, "*", "30"}, options);
    EXPECT_EQ(r.out, summary(2, 2, 1)) << r.err;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(list_dir(d), std::vector<std::string>{"NEW.TXT"});
    EXPECT_FALSE(exists(listing));
  }
}

}  // namespace
