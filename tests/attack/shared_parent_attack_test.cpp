// Another user steers root's cleaner by the path alone, with no link: a directory whose
// name holds '\' (read as a separator, "UP/..\secret" would lead to UP/../secret), or two
// renames in a directory that the user's group may write (root's private directory put at
// the name of the one root cleans). Root's files must stay, and the run must say why.
#include <unistd.h>

#include "attack.h"
#include "fault.h"

namespace {

class SharedParent : public ::testing::Test {
 protected:
  SharedParent() {
    chmod(base.path().c_str(), 0711);   // others may pass through, not list
    mkdir(work.c_str(), 0700);
    mkdir(secret.c_str(), 0700);
    for (const char* name : {"/OLD1.TMP", "/OLD2.TMP"}) add_file(secret + name, long_ago);
    options.cwd = work;
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }

  bool secret_files_stay(const std::string& where = "") const {
    return list_dir(where.empty() ? secret : where) == std::vector<std::string>{"OLD1.TMP", "OLD2.TMP"};
  }

  // A stand-in interpreter that lists root's private names whatever it is asked, so that
  // the tool's own hold on the directory is what is tried.
  RunOptions listing_private_names() const {
    const std::string script = base / "listprivate";
    write_file(script, "#!/bin/sh\nout=${2##*> }\nprintf 'OLD1.TMP\\r\\nOLD2.TMP\\r\\n' > \"$out\"\n");
    chmod(script.c_str(), 0755);
    RunOptions with_standin = options;
    with_standin.unset_env.clear();
    with_standin.set_env.push_back("COMSPEC=" + script);
    return with_standin;
  }

  std::string access_errors(const std::string& pathspec) const {
    std::string lines;
    for (const char* name : {"OLD1.TMP", "OLD2.TMP"})
      lines += "\a\aError accessing \"" + pathspec + "\\" + name + "\"\n";
    return lines;
  }

  // The run refused the path: our cmd said why (the reason holds each of the texts in
  // why), the listing failed, and with a stand-in interpreter no entry could be read.
  void expect_refused(const std::string& pathspec, const std::vector<std::string>& why,
                      const std::string& private_dir = "") {
    RunResult r = run_program(purgeold2, {pathspec, "*.TMP", "7"}, options);
    EXPECT_TRUE(secret_files_stay(private_dir));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, cleaner_failure("DIR /b " + pathspec + "\\*.TMP > __OLDWRK.DOC") + summary(0, 0, 0));
    EXPECT_EQ(r.err.rfind("cmd: cannot read directory ", 0), 0u) << r.err;
    for (const std::string& text : why) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;

    r = run_program(purgeold2, {pathspec, "*.TMP", "7"}, listing_private_names());
    EXPECT_TRUE(secret_files_stay(private_dir));
    EXPECT_EQ(r.out, access_errors(pathspec) + summary(2, 0, 0));
  }

  TempDir base;
  const std::string work = base / "work";      // root's current directory
  const std::string secret = base / "secret";  // root's private files
  RunOptions options;
};

// find UP -mindepth 1 -maxdepth 1 -type d -exec purgeold2 {} ... and for d in UP/*/ hand
// over the user's directory by its literal name.
TEST_F(SharedParent, BackslashInAnotherUsersDirectoryNameNeverLeadsOutOfIt) {
  ThrowawayUser user("bksl");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  const std::string up = base / "UP";
  mkdir(up.c_str(), 0755);
  chmod(up.c_str(), 01777);
  mkdir((up + "/rootsub").c_str(), 0755);
  if (!user.reaches(up, true)) GTEST_SKIP() << "another user cannot reach " << up;
  Forked make([&user, up] {
    _exit(user.become() && mkdir((up + "/..\\secret").c_str(), 0755) == 0 &&
                  mkdir((up + "/rootsub\\..\\..\\secret").c_str(), 0755) == 0
              ? 0 : 1);
  });
  ASSERT_EQ(make.wait(), 0);

  expect_refused(up + "/..\\secret", {"\"..\\secret\" names an entry as it stands"});
  expect_refused(up + "/rootsub\\..\\..\\secret/", {"\"rootsub\\..\\..\\secret\" names an entry"});
  // The checker walks the same way: nothing of root's is read.
  RunResult r = run_program(datechk2, {up + "/..\\secret", "*"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("names an entry as it stands"), std::string::npos) << r.err;
}

// Where no entry has the name as it stands, '\' separates names as on OS/2.
TEST_F(SharedParent, BackslashStillSeparatesWhereNoEntryHasTheNameAsItStands) {
  const std::string docs = base / "docs";
  mkdir(docs.c_str(), 0755);
  add_file(docs + "/OLD.TMP", long_ago);
  add_file(docs + "/NEW.TMP", now);
  std::string os2_path = base.path();
  for (char& c : os2_path)
    if (c == '/') c = '\\';
  RunResult r = run_program(purgeold2, {os2_path + "\\docs", "*.TMP", "7"}, options);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, summary(2, 2, 1));
  EXPECT_EQ(list_dir(docs), std::vector<std::string>{"NEW.TMP"});
}

// LOCAL, root's and writable by the user's group (as /var/local by staff): the user cannot
// delete root's files in it, but can put root's private directory at the name "cache".
// Where the user cannot, the path is taken as it stands and cache is cleaned.
TEST_F(SharedParent, GroupWritableParentLetsNoMemberSwapRootsDirectories) {
  ThrowawayUser member("grpw");
  if (!member.made()) GTEST_SKIP() << member.why_not();
  const std::string local = base / "LOCAL";
  struct Case {
    const char* what;
    int mode;
    gid_t group;
    bool refused;   // and so the member could swap
  } cases[] = {
      {"writable by the member's group", 02775, member.gid(), true},
      {"writable by anyone", 0777, 0, true},
      {"writable by the member's group, sticky", 03775, member.gid(), false},
      {"writable by root's group only", 0775, 0, false},
      {"after chmod g-w", 02755, member.gid(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mkdir(local.c_str(), 0755);
    mkdir((local + "/cache").c_str(), 0755);
    for (const char* name : {"/OLD1.TMP", "/OLD2.TMP"}) add_file(local + "/cache" + name, long_ago);
    ASSERT_EQ(rename(secret.c_str(), (local + "/secret").c_str()), 0);
    ASSERT_EQ(chown(local.c_str(), 0, c.group), 0);
    ASSERT_EQ(chmod(local.c_str(), static_cast<mode_t>(c.mode)), 0);
    Forked swap([&member, local] {
      _exit(member.become() && rename((local + "/cache").c_str(), (local + "/cache.old").c_str()) == 0 &&
                    rename((local + "/secret").c_str(), (local + "/cache").c_str()) == 0
                ? 0 : 1);
    });
    EXPECT_EQ(swap.wait() == 0, c.refused) << "the member's renames";

    const std::string pathspec = local + "/cache";
    if (c.refused) {
      char mode[8];
      snprintf(mode, sizeof mode, "%04o", c.mode);
      expect_refused(pathspec, {local + " (mode " + mode + ") on its path can be rewritten by others"},
                     pathspec);   // root's private directory, now at that name
      ASSERT_EQ(rename(pathspec.c_str(), secret.c_str()), 0);
    } else {
      RunResult r = run_program(purgeold2, {pathspec, "*.TMP", "7"}, options);
      EXPECT_EQ(r.exit_status, 0) << r.err;
      EXPECT_EQ(r.out, summary(2, 2, 2));
      EXPECT_TRUE(list_dir(pathspec).empty());
      ASSERT_EQ(rename((local + "/secret").c_str(), secret.c_str()), 0);
    }
    EXPECT_TRUE(secret_files_stay());
    std::filesystem::remove_all(local);
    if (HasFailure()) return;
  }
}

}  // namespace
