// The schedule's runner on real trees: a configuration in a folder of the test's own, the
// cleaner of this build beside the runner (or a stand-in that shows how it was started),
// its standard output and error compared byte for byte, and the files left afterwards.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "mount.h"
#include "run.h"
#include "schedule_fixture.h"
#include "throwaway_user.h"

namespace {

TEST_F(Schedule, RunsEveryLineInOrderWithOneLinePerEvent) {
  const std::string a = tree("a", {{"app-2026-11-01.log", true}, {"NEW.LOG", false},
                                   {"OLD1.LOG", true}, {"OLD2.LOG", true}});
  const std::string b = tree("dir with blanks", {{"OLD.TMP", true}, {"NEW.TMP", false}});
  const std::string c = tree("c", {{"X", true}});
  const std::string d = tree("d", {{"Y.DAT", true}, {"Z.TXT", true}});
  write_conf(conf(), "# the test's own\n" + a + " *.LOG 30\n\n\t\"" + b +
                         "\"  *.TMP  7  preview   # a directory with blanks, only shown\n");
  write_conf(drop_ins() + "/20-late.conf", c + " * 1");   // no line end
  write_conf(drop_ins() + "/10-early.conf", d + " *.DAT 5\n");
  write_conf(drop_ins() + "/notes.txt", root / "none * 0\n");
  write_conf(drop_ins() + "/.hidden.conf", root / "none * 0\n");

  const RunResult result = run();
  const std::string early = drop_ins() + "/10-early.conf", late = drop_ins() + "/20-late.conf";
  EXPECT_EQ(result.out,
            at(conf(), 2) + "Deleted \"" + a + "/app-2026-11-01.log\"\n" +
            at(conf(), 2) + "Deleted \"" + a + "/OLD1.LOG\"\n" +
            at(conf(), 2) + "Deleted \"" + a + "/OLD2.LOG\"\n" +
            at(conf(), 2) + a + " *.LOG: 4 requested, 4 accessed, 3 old (3 removed, 0 kept, 0 failed)\n" +
            at(conf(), 4) + "Would delete \"" + b + "/OLD.TMP\"\n" +
            at(conf(), 4) + "\"" + b + "\" *.TMP: 2 requested, 2 accessed, 1 old (preview: 1 to remove, 0 kept, 0 failed)\n" +
            at(early, 1) + "Deleted \"" + d + "/Y.DAT\"\n" +
            at(early, 1) + d + " *.DAT: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n" +
            at(late, 1) + "Deleted \"" + c + "/X\"\n" +
            at(late, 1) + c + " *: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(list_dir(a), (std::vector<std::string>{"NEW.LOG"}));
  EXPECT_EQ(list_dir(b), (std::vector<std::string>{"NEW.TMP", "OLD.TMP"}));
  EXPECT_EQ(list_dir(c), std::vector<std::string>{});
  EXPECT_EQ(list_dir(d), std::vector<std::string>{"Z.TXT"});
  // The work directory was made private, and this run's folder in it is gone.
  EXPECT_EQ(mode_of(work()), "0700");
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
}

// "--" after the options ends them, and changes nothing.
TEST_F(Schedule, DryRunPreviewsEveryLine) {
  const std::string a = tree("a", {{"OLD.LOG", true}, {"NEW.LOG", false}});
  write_conf(conf(), a + " *.LOG 30\n" + a + " NEW.* 0 preview\n");
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--dry-run"}, {"--dry-run", "--"}}) {
    SCOPED_TRACE(testing::PrintToString(options));
    const RunResult result = run(options);
    EXPECT_EQ(result.out,
              at(conf(), 1) + "Would delete \"" + a + "/OLD.LOG\"\n" +
              at(conf(), 1) + a + " *.LOG: 2 requested, 2 accessed, 1 old (preview: 1 to remove, 0 kept, 0 failed)\n" +
              at(conf(), 2) + "Would delete \"" + a + "/NEW.LOG\"\n" +
              at(conf(), 2) + a + " NEW.*: 1 requested, 1 accessed, 1 old (preview: 1 to remove, 0 kept, 0 failed)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(list_dir(a), (std::vector<std::string>{"NEW.LOG", "OLD.LOG"}));
  }
}

// The shipped configuration cleans nothing, and a run says so in one line, on a schedule
// as by hand, so that a log shows what it read. Neither needs the work directory.
TEST_F(Schedule, NothingConfiguredRunsNothingAndSaysSo) {
  write_conf(conf(), "# /var/tmp/app *.TMP 7\n\n   # nothing\n");
  const std::string said = "dirkeep-purge: no directory is configured in " + conf() + " or " +
                           drop_ins() + "/*.conf\n";
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--dry-run"}}) {
    SCOPED_TRACE(options.empty() ? "a run" : options[0]);
    const RunResult result = run(options);
    EXPECT_EQ(result.out, said);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }
  EXPECT_FALSE(exists(work()));
}

TEST_F(Schedule, AFailingLineDoesNotStopTheOthers) {
  const std::string a = tree("a", {{"OLD.LOG", true}});
  const std::string missing = root / "missing";
  const std::string c = tree("c", {{"OLD.LOG", true}});
  write_conf(conf(), a + " *.LOG 1\n" + missing + " *.LOG 1\n" + c + " *.LOG 1\n");
  const RunResult result = run();
  EXPECT_EQ(result.out,
            at(conf(), 1) + "Deleted \"" + a + "/OLD.LOG\"\n" +
            at(conf(), 1) + a + " *.LOG: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n" +
            at(conf(), 2) + "Error executing \"DIR /b " + missing + "\\*.LOG > __OLDWRK.DOC\"\n" +
            at(conf(), 2) + "or opening __OLDWRK.DOC.\n" +
            at(conf(), 2) + missing + " *.LOG: 0 requested, 0 accessed, 0 old (0 removed, 0 kept, 0 failed)\n" +
            at(conf(), 3) + "Deleted \"" + c + "/OLD.LOG\"\n" +
            at(conf(), 3) + c + " *.LOG: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n");
  const std::string own_cmd = std::filesystem::path(PURGEOLD2_PATH).parent_path().string() +
                              "/../libexec/dirkeep/cmd";
  EXPECT_EQ(result.err,
            at(conf(), 2) + "cmd: cannot read directory " + missing + ": No such file or directory\n" +
            at(conf(), 2) + "purgeold2: " + own_cmd + " ended with status 1\n" +
            at(conf(), 2) + "purgeold2 ended with status 1\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(list_dir(a), std::vector<std::string>{});
  EXPECT_EQ(list_dir(c), std::vector<std::string>{});
}

// Every line is checked before any runs: one invalid line anywhere and nothing is cleaned.
TEST_F(Schedule, InvalidLinesAreNamedAndNothingRuns) {
  const std::string a = tree("a", {{"OLD.LOG", true}});
  const std::string dir_100 = "/" + std::string(99, 'x');
  const std::string dir_101 = "/" + std::string(100, 'x');
  const std::string line_form = "DIRECTORY PATTERN MAXDAYS [preview] [noatime-ok]";
  const std::string not_a_word = " after maxdays is not \"preview\" or \"noatime-ok\"";
  const std::vector<ConfLine> cases = {
      {a + " *.LOG 0", ""},
      {"relative/dir *.LOG 3", "the directory \"relative/dir\" is not absolute"},
      {a, "1 field, not " + line_form},
      {a + " *.LOG", "2 fields, not " + line_form},
      {a + " *.LOG 3 preview noatime-ok more", "6 fields, not " + line_form},
      {a + " *.LOG 3 preview more", "the field \"more\"" + not_a_word},
      {a + " *.LOG 3 later", "the field \"later\"" + not_a_word},
      {a + " *.LOG 3 noatime-ok preview", ""},
      {a + " *.LOG 3 noatime-ok", ""},
      {a + " *.LOG 3 preview preview", "\"preview\" is given twice"},
      {a + " *.LOG 3 noatime-ok noatime-ok", "\"noatime-ok\" is given twice"},
      {"\"\" *.LOG 3", "the directory is empty"},
      {dir_101 + " * 3", "the directory \"" + dir_101 + "\" is longer than 100 bytes"},
      {dir_100 + " * 3", ""},
      {a + " \"\" 3", "the pattern is empty (* names every file)"},
      {a + " DATA????.LOGS 3", "the pattern \"DATA????.LOGS\" is longer than 12 bytes"},
      {a + " DATA????.LOG 3", ""},
      {a + " SUB\\*.DOC 3", "the pattern \"SUB\\*.DOC\" has a path part ('\\')"},
      {a + " SUB/*.DOC 3", "the pattern \"SUB/*.DOC\" has a path part ('/')"},
      {a + " *.LOG -5", "maxdays \"-5\" has a minus sign"},
      {a + " *.LOG abc", "maxdays \"abc\" is not a number of days"},
      {a + " *.LOG 3O", "maxdays \"3O\" holds a character that is not a digit"},
      {a + " *.LOG 0x10", "maxdays \"0x10\" holds a character that is not a digit"},
      {a + " \"*.LOG 3", "a double quote is not closed"},
      {a + " \"*.LOG\"3 3", "text follows the closing double quote of \"*.LOG\""},
      {a + " *.L\"O\"G 3", "a double quote inside a field (*.L\"O\"G)"},
      {a + " *.LOG 3\r", "a control character (0x0D) on the line"},
      {a + " *.L\x1bG 3", "a control character (0x1B) on the line"},
      {a + " *.LOG 3 # a comment", ""},
      {a + " *.L#G 3", ""},
      {"#" + a + " *.LOG nonsense", ""},
      {"   ", ""},
  };
  std::string expected_err = write_conf_lines(cases);
  write_conf(drop_ins() + "/50-more.conf", "\n" + a + " *.TMP\n");
  expected_err += drop_ins() + "/50-more.conf:2: 2 fields, not " + line_form + "\n";
  expected_err += "dirkeep-purge: nothing was cleaned\n";

  const RunResult result = run();
  EXPECT_EQ(result.err, expected_err);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(exists(a + "/OLD.LOG"));
  EXPECT_FALSE(exists(work()));
}

// On a file system mounted noatime every file looks as old as its creation, and a daily
// run would delete the files read every day: the check refuses such a line, whichever way
// its directory is written, unless the line says noatime-ok; a mount that records the last
// access needs no word. With the word the line runs, and the cleaner's warning reaches the
// runner's standard error as its other lines do (here a terminal), the status 0.
TEST_F(Schedule, ANoatimeDirectoryRunsOnlyWhenItsLineSaysSo) {
  const std::string n = root / "noatime";
  const std::string r = root / "relatime";
  mkdir(n.c_str(), 0755);
  mkdir(r.c_str(), 0755);
  TmpfsMount noatime(n, AccessMode::noatime);
  if (!noatime.made()) GTEST_SKIP() << noatime.why_not();
  TmpfsMount relatime(r, AccessMode::relatime);
  if (!relatime.made()) GTEST_SKIP() << relatime.why_not();
  tree("noatime", {{"OLD.LOG", true}, {"NEW.LOG", false}});
  tree("relatime", {{"OLD.LOG", true}});
  const std::string unrecorded =
      " is on a file system mounted noatime: last access is not recorded there, so files in"
      " use look old";
  const std::string backslashed = root.path() + "\\noatime\\";

  write_conf(conf(), r + " *.LOG 30\n" + n + " *.LOG 30 preview\n" + backslashed + " * 9\n");
  RunResult result = run();
  EXPECT_EQ(result.err,
            conf() + ":2: the directory \"" + n + "\"" + unrecorded + " (noatime-ok after maxdays"
            " runs it all the same)\n" +
            conf() + ":3: the directory \"" + backslashed + "\"" + unrecorded + " (noatime-ok"
            " after maxdays runs it all the same)\n"
            "dirkeep-purge: nothing was cleaned\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(exists(n + "/OLD.LOG"));
  EXPECT_TRUE(exists(r + "/OLD.LOG"));

  write_conf(conf(), r + " *.LOG 30\n" + n + " *.LOG 30 noatime-ok\n");
  const std::string report = root / "report.txt";
  RunOptions options;
  options.unset_env = {"DIRKEEP_PREVIEW"};
  PtyRun terminal(runner, {"--config", conf(), "--work-dir", work()}, options, report);
  EXPECT_EQ(terminal.finish(), 0);
  EXPECT_EQ(terminal.screen(), crlf(at(conf(), 2) + "purgeold2: " + n + unrecorded + "\n"));
  EXPECT_EQ(read_file(report),
            at(conf(), 1) + "Deleted \"" + r + "/OLD.LOG\"\n" +
            at(conf(), 1) + r + " *.LOG: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n" +
            at(conf(), 2) + "Deleted \"" + n + "/OLD.LOG\"\n" +
            at(conf(), 2) + n + " *.LOG: 2 requested, 2 accessed, 1 old (1 removed, 0 kept, 0 failed)\n");
  EXPECT_EQ(list_dir(n), std::vector<std::string>{"NEW.LOG"});
  EXPECT_EQ(list_dir(r), std::vector<std::string>{});
}

// Whoever may write the configuration steers root's cleaner: a file or folder of it that
// another user owns, or that a group or others may write, stops the whole run.
TEST_F(Schedule, UnsafeConfigurationIsRefused) {
  // Making another user may not succeed. The cases that need one are then skipped with the reason
  // printed, and the mode cases still run.
  ThrowawayUser other("sched");
  const std::string a = tree("a", {{"OLD.LOG", true}});
  const std::string drop_in = drop_ins() + "/10-a.conf";
  // The wording depends on who runs the tests: root alone is accepted as owner when the runner is
  // root, otherwise root or the runner's own user.
  const std::string owners =
      geteuid() == 0 ? "root" : "root or uid " + std::to_string(geteuid());
  const std::string by_other =
      other.made() ? "owned by uid " + std::to_string(other.uid()) + ", not by " + owners : "";
  struct Case {
    std::string path;
    int mode;          // 0: the mode stays
    bool give_away;    // owned by the throwaway user
    std::string why;
  };
  // The modes open one write bit at a time, for the group or for others, on each of the four
  // paths. In 0620 and 0757 the remaining bits are unusual, but the message has to name only the
  // write permission.
  const std::vector<Case> cases = {
      {conf(), 0664, false, "mode 0664 lets its group or others write it"},
      {conf(), 0646, false, "mode 0646 lets its group or others write it"},
      {etc(), 0775, false, "mode 0775 lets its group or others write it"},
      {drop_ins(), 0757, false, "mode 0757 lets its group or others write it"},
      {drop_in, 0620, false, "mode 0620 lets its group or others write it"},
      {conf(), 0, true, by_other},
      {etc(), 0, true, by_other},
      {drop_ins(), 0, true, by_other},
      {drop_in, 0, true, by_other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.why);
    if (c.give_away && !other.made()) {
      std::printf("skipped: %s owned by another user: %s\n", c.path.c_str(), other.why_not().c_str());
      continue;
    }
    write_conf(conf(), a + " *.LOG 1\n");
    write_conf(drop_in, a + " *.TMP 1\n");
    // Taken before the change, so that mode and owner can be put back at the end of the round.
    // Without that, the next case would start with two things wrong and the exact comparison of
    // the message would fail.
    struct stat before;
    ASSERT_EQ(stat(c.path.c_str(), &before), 0);
    if (c.mode != 0) {
      ASSERT_EQ(chmod(c.path.c_str(), static_cast<mode_t>(c.mode)), 0);
    }
    if (c.give_away) {
      ASSERT_EQ(chown(c.path.c_str(), other.uid(), other.gid()), 0);
    }

    const RunResult result = run();
    // The whole error output is compared, so only the path that was changed may be named, followed
    // by the closing line.
    EXPECT_EQ(result.err, "dirkeep-purge: " + c.path + ": " + c.why +
                              "\ndirkeep-purge: nothing was cleaned\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(exists(a + "/OLD.LOG"));

    // The mask removes the file type that stat reports together with the permission bits.
    chmod(c.path.c_str(), before.st_mode & 07777);
    if (c.give_away) {
      ASSERT_EQ(chown(c.path.c_str(), before.st_uid, before.st_gid), 0);
    }
  }
  // Put back, the same configuration runs.
  EXPECT_EQ(run().exit_status, 0);
  // This file outlived every refused run and goes now, which shows that the line was able to
  // delete it all along.
  EXPECT_FALSE(exists(a + "/OLD.LOG"));
}

TEST_F(Schedule, AConfigurationThatCannotBeTakenIsNamed) {
  const std::string a = tree("a", {{"OLD.LOG", true}});
  // The fixture writes no configuration file, so this first run finds none. That is an error,
  // unlike a file that is there but configures nothing.
  RunResult result = run();
  EXPECT_EQ(result.err, "dirkeep-purge: " + conf() +
                            ": No such file or directory\ndirkeep-purge: nothing was cleaned\n");
  EXPECT_EQ(result.exit_status, 1);

  write_conf(conf(), a + " *.LOG 1\n");
  // The name ends in .conf, so the runner picks it up, and its mode is acceptable; what is left to
  // refuse is its kind. The valid line in the main file does not run either.
  mkdir((drop_ins() + "/20-dir.conf").c_str(), 0755);
  result = run();
  EXPECT_EQ(result.err, "dirkeep-purge: " + drop_ins() +
                            "/20-dir.conf: not a regular file\ndirkeep-purge: nothing was cleaned\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(exists(a + "/OLD.LOG"));
}

// An ACL entry that lets another user or group write a file or folder of the
// configuration counts as a mode bit would, whatever the mode shows (under an ACL its group
// bits are the mask); one for root or the runner, or one whose write the mask removes, does
// not. The ids need no account.
TEST_F(Schedule, AclOnTheConfigurationIsJudgedByItsEntries) {
  const std::string a = tree("a", {});
  const std::string drop_in = drop_ins() + "/10-a.conf";
  const std::string runner_entry = "u:" + std::to_string(geteuid()) + ":rw";
  struct Case {
    std::string path;
    std::string acl;
    std::string why;   // empty: taken
  };
  const std::vector<Case> cases = {
      {conf(), "u:4242:rw", "its ACL entry u:4242:rw- lets another user write it (setfacl -x u:4242 makes it safe)"},
      {drop_ins(), "g:4242:rwx", "its ACL entry g:4242:rwx lets another group write it (setfacl -x g:4242 makes it safe)"},
      {etc(), "u:4242:rwx,g::rwx", "mode 0775 lets its group or others write it"},
      {drop_in, "u:4242:rw,m::r", ""},
      {etc(), "u:root:rwx,g:root:rwx", ""},
      {conf(), runner_entry, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.acl);
    write_conf(conf(), a + " *.LOG 1\n");
    write_conf(drop_in, a + " *.TMP 1\n");
    add_file(a + "/OLD.LOG", old_stamp);
    struct stat before;
    ASSERT_EQ(stat(c.path.c_str(), &before), 0);
    const std::string why_not = set_acl({"-m", c.acl}, c.path);
    if (!why_not.empty()) GTEST_SKIP() << why_not;

    const RunResult result = run();
    expect_cleaned_or_refused(result, a + "/OLD.LOG", c.path, c.why);
    if (!c.why.empty()) {
      EXPECT_EQ(result.out, "");
    }
    ASSERT_EQ(set_acl({"-b"}, c.path), "");
    chmod(c.path.c_str(), before.st_mode & 07777);
  }
}

// A drop-in that is a link is only as safe as the folders on the way to its target: in a
// folder that others may write, its target could be replaced by a rename between the check
// and the read. So each folder reached (and each further link's) is checked as purge.d is.
TEST_F(Schedule, ADropInLinkIsFollowedOnlyThroughSafeFolders) {
  const std::string a = tree("a", {});
  write_conf(conf(), "");
  for (const char* folder : {"store", "shared", "acl"}) mkdir((root / folder).c_str(), 0755);
  chmod((root / "shared").c_str(), 0777);
  for (const char* folder : {"store", "shared", "acl"}) write_conf(root / folder + "/x.conf", a + " *.LOG 1\n");
  ASSERT_EQ(symlink("../shared/x.conf", (root / "store/hop.conf").c_str()), 0);
  ASSERT_EQ(symlink("x.conf", (root / "shared/hop.conf").c_str()), 0);
  const std::string drop_in = drop_ins() + "/10-a.conf";
  const std::string through = "its link leads through ";
  struct Case {
    std::string target;
    std::string why;   // empty: taken
  };
  const std::vector<Case> cases = {
      {"../../store/x.conf", ""},
      {"../../store/../store/./x.conf", ""},
      {"../../shared/x.conf", through + (root / "shared") + ": mode 0777 lets its group or others write it"},
      {"../../store/hop.conf", through + (root / "shared") + ": mode 0777 lets its group or others write it"},
      {"../../shared/hop.conf", through + (root / "shared") + ": mode 0777 lets its group or others write it"},
      {"../../store", "not a regular file"},
      {"../../store/none.conf", "its target " + (root / "store/none.conf") + ": No such file or directory"},
      {"../../acl/x.conf", through + (root / "acl") +
                               ": its ACL entry u:4242:rwx lets another user write it (setfacl -x u:4242 makes it safe)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    if (c.target.rfind("../../acl/", 0) == 0) {
      const std::string why_not = set_acl({"-m", "u:4242:rwx"}, root / "acl");
      if (!why_not.empty()) GTEST_SKIP() << why_not;
    }
    unlink(drop_in.c_str());
    ASSERT_EQ(symlink(c.target.c_str(), drop_in.c_str()), 0);
    add_file(a + "/OLD.LOG", old_stamp);
    expect_cleaned_or_refused(run(), a + "/OLD.LOG", drop_in, c.why);
  }
}

// The line's own directory is walked by the cleaner: an ACL entry that lets another user
// rewrite SRV lets that user put root's private directory at SRV/cache, and the line fails.
TEST_F(Schedule, AclOnTheWayOfALineLetsNoUserSwapRootsDirectories) {
  ThrowawayUser user("schacl");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  chmod(root.path().c_str(), 0711);
  const std::string srv = tree("SRV", {});
  const std::string cache = tree("SRV/cache", {{"OLD.TMP", true}});
  const std::string secret = tree("SRV/secret", {{"OLD1.TMP", true}, {"OLD2.TMP", true}});
  chmod(secret.c_str(), 0700);
  const std::string why_not = set_acl({"-m", "u:" + user.name() + ":rwx"}, srv);
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  Forked swap([&user, srv] {
    _exit(user.become() && rename((srv + "/cache").c_str(), (srv + "/cache.old").c_str()) == 0 &&
                  rename((srv + "/secret").c_str(), (srv + "/cache").c_str()) == 0
              ? 0 : 1);
  });
  ASSERT_EQ(swap.wait(), 0);
  write_conf(conf(), cache + " *.TMP 7\n");

  const RunResult result = run();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(list_dir(cache), (std::vector<std::string>{"OLD1.TMP", "OLD2.TMP"}));
  EXPECT_NE(result.err.find(at(conf(), 1) + "cmd: cannot read directory " + cache + ": " + srv + " (ACL u:" +
                            std::to_string(user.uid()) + ":rwx) on its path can be rewritten by others"),
            std::string::npos)
      << result.err;
}

// The cleaner's listing file goes into the work directory: one that someone else could
// write, or that is not a directory of the runner's own, is not used.
TEST_F(Schedule, WorkDirectoryMustBeTheRunnersOwn) {
  ThrowawayUser other("schedw");
  const std::string a = tree("a", {{"OLD.LOG", true}});
  write_conf(conf(), a + " *.LOG 1\n");
  // The link case points here. This directory has the right owner and mode, so following the link
  // would find nothing to refuse, and the message must come from the link itself.
  const std::string private_dir = root / "private";
  mkdir(private_dir.c_str(), 0700);
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string why;
    bool needs_other;
  };
  // mkdir is followed by chmod where the mode matters, because the umask could remove the very bit
  // under test. 0701 adds a single bit for others, so the mode must be 0700 exactly. An ASSERT
  // inside one of these functions leaves only that function, not the test.
  const std::vector<Case> cases = {
      {"0755", [](const std::string& w) { mkdir(w.c_str(), 0700); chmod(w.c_str(), 0755); },
       "mode 0755, not 0700", false},
      {"0701", [](const std::string& w) { mkdir(w.c_str(), 0700); chmod(w.c_str(), 0701); },
       "mode 0701, not 0700", false},
      {"link", [&](const std::string& w) { ASSERT_EQ(symlink(private_dir.c_str(), w.c_str()), 0); },
       "a symbolic link, not a directory", false},
      {"file", [](const std::string& w) { write_file(w, ""); }, "not a directory", false},
      {"other's", [&](const std::string& w) {
         mkdir(w.c_str(), 0700);
         ASSERT_EQ(chown(w.c_str(), other.uid(), other.gid()), 0);
       },
       other.made() ? "owned by uid " + std::to_string(other.uid()) + ", not by uid " +
                          std::to_string(geteuid())
                    : "",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_other && !other.made()) {
      std::printf("skipped: a work directory of another user: %s\n", other.why_not().c_str());
      continue;
    }
    // The position of the case in the vector gives each its own path, work-0, work-1 and so on.
    // This works only because c is a reference to the element and not a copy.
    const std::string w = root / ("work-" + std::to_string(&c - cases.data()));
    c.make(w);
    const RunResult result =
        run_program(runner, {"--config", conf(), "--work-dir", w}, RunOptions{});
    // A refused work directory gives this one line, without the closing line that a refused
    // configuration gets.
    EXPECT_EQ(result.err, "dirkeep-purge: work directory " + w + ": " + c.why + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(exists(a + "/OLD.LOG"));
  }
  // The parent folder does not exist either. The runner makes the last folder of the path but not
  // the ones above it.
  const std::string unmade = root / "none/work";
  const RunResult result = run_program(runner, {"--config", conf(), "--work-dir", unmade});
  EXPECT_EQ(result.err, "dirkeep-purge: work directory " + unmade + ": No such file or directory\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(exists(a + "/OLD.LOG"));
}

// Names come from the disk, and the cleaner passes them through a pipe byte for byte:
// the runner writes each line as one line of UTF-8 text with no control in it, the same
// in a file, in a pipe and on a terminal that reads UTF-8. A terminal of an 8-bit set
// (the C locale's) reads each byte as a character, so a byte 0x80 to 0x9F inside a UTF-8
// character is a C1 control there (0x9B is CSI) and goes too, as it does for the tools.
TEST_F(Schedule, NamesFromDiskAreShownAsOneLineOfText) {
  const std::string e = tree("e", {{"A\xE2\x80\xAE.LOG", true},    // right-to-left override
                                   {"B\xC2\x9B.LOG", true},        // C1 CSI, as UTF-8
                                   {"C\x9B.LOG", true},            // CSI, a raw byte
                                   {"D\xFF.LOG", true},            // no UTF-8 at all
                                   {"E\xC3\xA9.LOG", true},        // e acute: stays
                                   {"F\xC3\x9B.LOG", true}});      // U+00DB, whose second byte is CSI
  write_conf(conf(), e + " *.LOG 1\n");
  auto expected = [&](const std::string& verb, const std::string& closing, const char* u00db) {
    std::string text;
    for (const std::string& name : std::vector<std::string>{"A?.LOG", "B?.LOG", "C?.LOG", "D?.LOG", "E\xC3\xA9.LOG",
                                   "F" + std::string(u00db) + ".LOG"})
      text += at(conf(), 1) + verb + " \"" + e + "/" + name + "\"\n";
    return text + at(conf(), 1) + e + " *.LOG: 6 requested, 6 accessed, 6 old (" + closing + ")\n";
  };
  const std::string preview = "preview: 6 to remove, 0 kept, 0 failed";
  const std::vector<std::string> args = {"--config", conf(), "--work-dir", work(), "--dry-run"};
  struct Case {
    const char* locale;
    const char* u00db_on_terminal;
  };
  for (const Case& c : {Case{"LC_ALL=C.UTF-8", "\xC3\x9B"}, Case{"LC_ALL=C", "\xC3?"}}) {
    SCOPED_TRACE(c.locale);
    RunOptions options;
    options.set_env = {c.locale};
    {
      PtyRun terminal(runner, args, options);
      EXPECT_EQ(terminal.finish(), 0);
      EXPECT_EQ(terminal.screen(), crlf(expected("Would delete", preview, c.u00db_on_terminal)));
    }
    const std::string report = root / "report.txt";
    {
      PtyRun to_file(runner, args, options, report);
      EXPECT_EQ(to_file.finish(), 0);
    }
    EXPECT_EQ(read_file(report), expected("Would delete", preview, "\xC3\x9B"));
  }
  RunOptions options;
  options.set_env = {"LC_ALL=C"};
  const RunResult result = run({}, options);
  EXPECT_EQ(result.out, expected("Deleted", "6 removed, 0 kept, 0 failed", "\xC3\x9B"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(list_dir(e), std::vector<std::string>{});
}

// The runner's own reasons on standard error follow the same rule: on a terminal as the
// locale reads it, elsewhere as UTF-8.
TEST_F(Schedule, NamesInReasonsFollowTheTerminalsLocale) {
  const std::string drop_in = drop_ins() + "/F\xC3\x9B\xC2\x9B.conf";
  mkdir(drop_in.c_str(), 0755);
  write_conf(conf(), "");
  auto refusal = [&](const char* shown_name) {
    return "dirkeep-purge: " + drop_ins() + "/F" + shown_name +
           ".conf: not a regular file\ndirkeep-purge: nothing was cleaned\n";
  };
  struct Case {
    const char* locale;
    const char* on_terminal;
  };
  for (const Case& c : {Case{"LC_ALL=C.UTF-8", "\xC3\x9B?"}, Case{"LC_ALL=C", "\xC3??"},
                        Case{"LANG=C", "\xC3??"}}) {
    SCOPED_TRACE(c.locale);
    RunOptions options;
    options.set_env = {c.locale};
    if (std::string(c.locale).rfind("LANG", 0) == 0) options.unset_env = {"LC_ALL", "LC_CTYPE"};
    PtyRun terminal(runner, {"--config", conf(), "--work-dir", work()}, options);
    EXPECT_EQ(terminal.finish(), 1);
    EXPECT_EQ(terminal.screen(), crlf(refusal(c.on_terminal)));
    const RunResult piped = run({}, options);
    EXPECT_EQ(piped.err, refusal("\xC3\x9B?"));
  }
}

// A failed call of the runner's own (fault_inject, counting in the runner alone) is the
// failure of the run or of the line it belongs to, with the call's own reason: never a
// report cut short in silence, a cleaner blamed for it, or the run's folder left behind.
TEST_F(Schedule, EachFailedCallIsToldWithItsOwnReason) {
  const std::string a = root / "a";
  write_conf(conf(), a + " *.LOG 1\n");
  write_conf(drop_ins() + "/10-b.conf", a + " *.TMP 1\n");
  const std::string conf_size = std::to_string(a.size() + 9);
  const std::string drop_in = drop_ins() + "/10-b.conf";
  const std::string report = at(conf(), 1) + "Deleted \"" + a + "/OLD.LOG\"\n" +
                             at(conf(), 1) + a + " *.LOG: 2 requested, 2 accessed, 1 old (1 removed, 0 kept, 0 failed)\n" +
                             at(drop_in, 1) + "Deleted \"" + a + "/OLD.TMP\"\n" +
                             at(drop_in, 1) + a + " *.TMP: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n";
  const std::string nothing_cleaned = "dirkeep-purge: nothing was cleaned\n";
  struct Case {
    const char* call;
    const char* at;
    const char* as;     // empty: the call's errno of fault_inject's table
    std::string err;    // all of standard error, or with run_folder its start
    bool ran;           // the report is whole, and the files are gone
    bool run_folder = false;   // err names the run's folder, whose number varies
  };
  const std::vector<Case> cases = {
      {"readdir", "1", "", "dirkeep-purge: " + drop_ins() + ": cannot read it: Input/output error\n" +
       nothing_cleaned, false},
      {"read", "1", "zero", "dirkeep-purge: " + conf() + ": cannot read it: it ended after 0 of its " +
       conf_size + " bytes\n" + nothing_cleaned, false},
      {"ppoll", "1", "", at(conf(), 1) + "cannot read purgeold2's output: ppoll: Cannot allocate memory\n", true},
      {"read", "5", "", at(conf(), 1) + "cannot read purgeold2's output: read: Input/output error\n", true},
      {"waitpid", "1", "", at(conf(), 1) + "purgeold2 could not be waited for: No child processes\n", true},
      {"fchdir", "1", "", "dirkeep-purge: work directory " + work() + "/run.", false, true},
      {"mkdirat", "1", "", "dirkeep-purge: work directory " + work() + "/run.", false, true},
      {"write", "1", "zero", "dirkeep-purge: cannot write its report: a write took nothing\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + c.at + " " + c.as);
    std::filesystem::remove_all(a);
    tree("a", {{"OLD.LOG", true}, {"NEW.LOG", false}, {"OLD.TMP", true}});
    RunOptions options;
    options.set_env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "FAULT_INJECT_IN=dirkeep-purge",
                       std::string("FAULT_INJECT_CALL=") + c.call, std::string("FAULT_INJECT_AT=") + c.at};
    if (*c.as != '\0') options.set_env.push_back(std::string("FAULT_INJECT_AS=") + c.as);
    const char* asan = std::getenv("ASAN_OPTIONS");   // the sanitized build: its runtime comes second
    options.set_env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                              ":verify_asan_link_order=0");
    const RunResult result = run({}, options);
    if (c.run_folder) {
      EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(result.exit_status, 1);
    const std::vector<std::string> kept = {"NEW.LOG"};
    const std::vector<std::string> all = {"NEW.LOG", "OLD.LOG", "OLD.TMP"};
    EXPECT_EQ(list_dir(a), c.ran ? kept : all);
    // A write that failed took its line with it; every other line is there.
    if (c.ran && std::string(c.call) != "write") {
      EXPECT_EQ(result.out, report);
    }
    EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
  }
}

TEST_F(StandIn, TheCleanerBesideItStartsWithoutAShell) {
  const std::string shell_text = "/srv/two; $(touch PWNED) `id` *";
  write_conf(conf(), "/srv/one *.LOG 3\n\"" + shell_text + "\" ?.* 10 preview\n");
  RunOptions options;
  options.set_env = {"PATH=" + (root / "fakebin") + ":/usr/bin:/bin", "TZ=Europe/Berlin",
                     "COMSPEC=/bin/false", "LANG=de_DE.ISO-8859-1", "DIRKEEP_PREVIEW=1",
                     "DIRKEEP_OTHER=1"};
  const RunResult result =
      run_program(copied_runner(), {"--config", conf(), "--work-dir", work()}, options);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);

  auto started = [&](const std::string& name, const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += name + "arg " + arg + "\n";
    for (const char* env : {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8",
                            "TZ=Europe/Berlin", "DIRKEEP_PREVIEW=1"})
      text += name + "env " + env + "\n";
    return text;
  };
  // The stand-in gives no summary: the closing line says so, with what the runner saw.
  const std::string no_summary = ": 0 removed, 0 failed (no whole summary from purgeold2)\n";
  // Each run's current directory is a folder of its own in the work directory.
  const std::string cwd_line = ": cwd " + work() + "/run.";
  std::string out = result.out;
  std::vector<std::string> cwd_of_run;
  for (size_t at; (at = out.find(cwd_line)) != std::string::npos;) {
    const size_t line_start = out.rfind('\n', at) + 1;
    const size_t line_end = out.find('\n', at);
    cwd_of_run.push_back(out.substr(at + 6, line_end - at - 6));
    out.replace(line_start, line_end - line_start, "CWD");
  }
  EXPECT_EQ(out, started(at(conf(), 1), {"purgeold2", "--verbose", "/srv/one", "*.LOG", "3"}) +
                     "CWD\n" + at(conf(), 1) + "stdin /dev/null\n" +
                     at(conf(), 1) + "/srv/one *.LOG" + no_summary +
                     started(at(conf(), 2), {"purgeold2", "--dry-run", "--verbose", shell_text,
                                             "?.*", "10"}) +
                     "CWD\n" + at(conf(), 2) + "stdin /dev/null\n" +
                     at(conf(), 2) + "\"" + shell_text + "\" ?.*" + no_summary);
  ASSERT_EQ(cwd_of_run.size(), 2u);
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
  EXPECT_FALSE(exists(work() + "/PWNED"));
  for (const auto& dir : cwd_of_run) EXPECT_FALSE(exists(dir + "/PWNED"));
}

TEST_F(StandIn, NoCleanerBesideItIsAFailureOfEachLine) {
  std::filesystem::remove(root / "bin/purgeold2");
  write_conf(conf(), "/srv/one *.LOG 3\n/srv/two *.LOG 3\n");
  RunOptions options;
  options.set_env = {"PATH=" + (root / "fakebin") + ":/usr/bin:/bin"};
  const RunResult result =
      run_program(copied_runner(), {"--config", conf(), "--work-dir", work()}, options);
  const std::string beside = root / "sbin/../bin/purgeold2";
  EXPECT_EQ(result.err, at(conf(), 1) + "cannot run " + beside + ": No such file or directory\n" +
                        at(conf(), 2) + "cannot run " + beside + ": No such file or directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
}

// A signal that ends the runner ends the cleaner that runs, and no further line runs; the
// run's folder goes and the runner ends by that signal.
TEST_F(StandIn, ASignalEndsTheRunningCleanerAndTheRest) {
  write_conf(conf(), "/srv/one SLEEP 3\n/srv/two *.LOG 3\n");
  const std::string report = root / "report.txt";
  const int report_fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(report_fd, 0);
  const pid_t pid = start_program(copied_runner(), {"--config", conf(), "--work-dir", work()},
                                  RunOptions{}, report_fd);
  close(report_fd);
  for (int wait = 0; wait < 1000 && read_file(report).find("sleeping") == std::string::npos; ++wait)
    usleep(10 * 1000);
  ASSERT_NE(read_file(report).find(at(conf(), 1) + "sleeping\n"), std::string::npos);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(wait_for_end(pid, 10, &status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(read_file(report).find(at(conf(), 2)), std::string::npos);
  EXPECT_EQ(list_dir(work()), std::vector<std::string>{});
}

TEST(Options, HelpVersionAndUsageErrors) {
  RunResult result = run_program(runner, {"--version"});
  EXPECT_EQ(result.out, "dirkeep-purge (dirkeep) " DIRKEEP_VERSION "\n");
  EXPECT_EQ(result.exit_status, 0);
  result = run_program(runner, {"--help"});
  EXPECT_EQ(result.out.rfind("Usage: dirkeep-purge [--dry-run] [--no-wait] [--quiet] [--journal-priorities]\n"
                             "                     [--config FILE] [--work-dir DIR]\n"
                             "                     [--metrics FILE | --metrics-if-folder FILE]\n"
                             "       dirkeep-purge --check [--config FILE]\n", 0), 0u);
  EXPECT_NE(result.out.find("Manual pages: man dirkeep-purge, man dirkeep-purge.conf\n"), std::string::npos);
  EXPECT_EQ(result.exit_status, 0);

  const std::string see = " (dirkeep-purge --help shows the usage)\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--now"}, "unknown argument \"--now\""},
      {{"--dry-run", "--dry-run"}, "--dry-run given twice"},
      {{"--config"}, "--config needs a value"},
      {{"--config", ""}, "--config needs a value"},
      {{"--work-dir", "/a", "--work-dir", "/b"}, "--work-dir given twice"},
      {{"--quiet", "--quiet"}, "--quiet given twice"},
      {{"--journal-priorities", "--journal-priorities"}, "--journal-priorities given twice"},
      {{"--metrics"}, "--metrics needs a value"},
      {{"--metrics-if-folder", ""}, "--metrics-if-folder needs a value"},
      {{"--metrics", "/a.prom", "--metrics-if-folder", "/b.prom"}, "--metrics or --metrics-if-folder given twice"},
      {{"--help", "--dry-run"}, "unknown argument \"--help\""},
      {{"--metrics-if-folder", "/a.prom", "--metrics", "/b.prom"}, "--metrics or --metrics-if-folder given twice"},
      {{"--metrics", "/a.prom", "--metrics", "/b.prom"}, "--metrics or --metrics-if-folder given twice"},
      {{"--config", "--dry-run", "--dry-run", "--dry-run"}, "--dry-run given twice"},   // a value, then options
      {{"--quiet", "x", "--now"}, "unknown argument \"x\""},
      {{"--", "--dry-run"}, "unknown argument \"--dry-run\""},   // no arguments after the options
  };
  for (const auto& [args, why] : cases) {
    result = run_program(runner, args);
    EXPECT_EQ(result.err, "dirkeep-purge: " + why + see);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 8);
  }
}

}  // namespace
