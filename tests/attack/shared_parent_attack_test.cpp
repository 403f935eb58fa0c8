// Another user steers root's cleaner by the path alone, with no link: a directory whose
// name holds '\' (read as a separator, "UP/..\secret" would lead to UP/../secret), or two
// renames in a directory that the user's group, or an entry of its ACL, lets the user write
// (root's private directory put at the name of the one root cleans). Root's files must
// stay, and the run must say why. Nor may a name that ends in '\' stop root's runs.
#include <unistd.h>

#include "child_process.h"
#include "fault_env.h"
#include "throwaway_user.h"
#include "tool_texts.h"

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
  // why), the listing failed, and with a stand-in interpreter no entry could be read and
  // the tool's own line said why it could not hold the directory.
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
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err.rfind("purgeold2: cannot hold the directory ", 0), 0u) << r.err;
    for (const std::string& text : why) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  }

  // A run that the rule lets through cleans the two old files at pathspec, which then goes
  // back to its private name.
  void expect_cleaned(const std::string& pathspec, const std::string& private_name) {
    RunResult r = run_program(purgeold2, {pathspec, "*.TMP", "7"}, options);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, summary(2, 2, 2));
    EXPECT_TRUE(list_dir(pathspec).empty());
    ASSERT_EQ(rename(private_name.c_str(), secret.c_str()), 0);
  }

  TempDir base;
  const std::string work = base / "work";      // root's current directory
  const std::string secret = base / "secret";  // root's private files
  RunOptions options;
};

// find UP -mindepth 1 -maxdepth 1 -type d -exec purgeold2 {} ... and for d in UP/*/ hand
// over the user's directory by its literal name; an inotify trigger of the user's may
// remove that entry between root's listing of UP and root's run, so the refusal of a piece
// ".." or "." must not depend on the entry: each path is tried with it and without it.
TEST_F(SharedParent, BackslashInAnotherUsersDirectoryNameNeverLeadsOutOfIt) {
  const std::string up = base / "UP";
  mkdir(up.c_str(), 0755);
  chmod(up.c_str(), 01777);
  mkdir((up + "/rootsub").c_str(), 0755);
  struct Case {
    std::string pathspec;
    std::string entry;     // the directory of that name in UP, while it stands
    std::string refused;   // the name and piece refused
  } cases[] = {
      {up + "/..\\secret", "..\\secret", "\"..\\secret\" holds \"..\""},
      {up + "/rootsub\\..\\..\\secret/", "rootsub\\..\\..\\secret", "\"rootsub\\..\\..\\secret\" holds \"..\""},
      {up + "\\..\\..\\secret", "", "\"UP\\..\\..\\secret\" holds \"..\""},
      {up + "/.\\..\\secret", ".\\..\\secret", "\".\\..\\secret\" holds \".\""},
      {up + "/rootsub\\.", "rootsub\\.", "\"rootsub\\.\" holds \".\""},
  };
  // Who made the entry does not matter: the name is refused before any step is judged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathspec);
    const std::string entry = up + "/" + c.entry;
    if (!c.entry.empty()) {
      ASSERT_EQ(mkdir(entry.c_str(), 0755), 0);
      expect_refused(c.pathspec, {c.refused + " where '\\' separates names"});
      rmdir(entry.c_str());
    }
    expect_refused(c.pathspec, {c.refused + " where '\\' separates names, and is a name where it does not: "
                                "ambiguous, not read"});
    // The checker walks the same way: nothing of root's is read.
    RunResult r = run_program(datechk2, {c.pathspec, "*"}, options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
    if (HasFailure()) return;
  }
}

// A name that holds '\' and names an entry as it stands is ambiguous too; a part of the
// name up to a later '\' is tested as well.
TEST_F(SharedParent, BackslashNameThatNamesAnEntryAsItStandsIsRefused) {
  const std::string up = base / "UP";
  mkdir(up.c_str(), 0755);
  mkdir((up + "/a").c_str(), 0755);
  mkdir((up + "/a/b").c_str(), 0755);
  mkdir((up + "/a\\b").c_str(), 0755);
  expect_refused(up + "/a\\b", {"\"a\\b\" names an entry as it stands, but '\\' separates names here"});
  expect_refused(up + "/a\\b\\c", {"\"a\\b\" names an entry as it stands"});
}

// touch '/var/tmp/app\' in a sticky /var/tmp: the '\' that the tool puts after the
// pathspec, or that ends one, is never part of a name, so such an entry stops no run of
// /var/tmp/app, nor "\" or ".\" in app a run of app/ or app/. (each a planted file).
TEST_F(SharedParent, NameEndingInBackslashStopsNoRun) {
  const std::string tmp = base / "vartmp";
  const std::string app = tmp + "/app";
  mkdir(tmp.c_str(), 0755);
  chmod(tmp.c_str(), 01777);
  mkdir(app.c_str(), 0755);
  chmod(app.c_str(), 01777);
  mkdir((app + "/sub").c_str(), 0755);
  add_file(app + "/OLD.TMP", long_ago);
  add_file(app + "/NEW.TMP", now);
  for (const std::string& planted : {tmp + "/app\\", app + "/\\", app + "/.\\", app + "/..\\"})
    write_file(planted, "");

  const struct {
    std::string pathspec;
    std::string shown;   // the directory as the preview names it
  } cases[] = {{app, app}, {app + "/", app}, {app + "/.", app + "/."}, {app + "\\", app},
               {app + "/sub/..", app + "/sub/.."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pathspec);
    RunResult r = run_program(purgeold2, {"--dry-run", c.pathspec, "*.TMP", "7"}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Would delete \"" + c.shown + "/OLD.TMP\"\n" + summary(2, 2, 1) +
                         "\nNo listed file was deleted: this run was a preview.\n");
  }
  RunResult r = run_program(purgeold2, {app, "*.TMP", "7"}, options);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, summary(2, 2, 1));
  EXPECT_EQ(list_dir(app), (std::vector<std::string>{"..\\", ".\\", "NEW.TMP", "\\", "sub"}));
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
      expect_cleaned(pathspec, local + "/secret");
    }
    EXPECT_TRUE(secret_files_stay());
    std::filesystem::remove_all(local);
    if (HasFailure()) return;
  }
}

// SRV, root's 0755, with an ACL entry that lets the user write it (setfacl -m u:USER:rwx,
// g:GROUP:rwx, or a default ACL on the folder above, which a directory made there takes as
// its own): the user puts root's private directory at the name "cache" that root cleans,
// with two renames. Where the ACL lets the user write nothing, or the sticky bit keeps the
// user to their own entries, the renames fail and cache is cleaned.
TEST_F(SharedParent, AclEntryOnTheWayLetsNoUserSwapRootsDirectories) {
  ThrowawayUser user("acl");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  const std::string holder = base / "HOLD";
  const std::string srv = holder + "/SRV";
  const std::string as_user = "u:" + user.name() + ":rwx";
  const std::string uid = "u:" + std::to_string(user.uid());
  const std::string gid = "g:" + std::to_string(user.gid());
  struct Case {
    const char* what;
    std::vector<std::string> on_srv;      // setfacl's arguments for SRV
    std::vector<std::string> on_holder;   // and for the folder above it
    bool sticky;
    std::string refused;                  // the reason's ACL entry; empty: cleaned
  } cases[] = {
      {"a named user may write", {"-m", as_user}, {}, false, uid + ":rwx"},
      {"a named group may write", {"-m", "g:" + user.name() + ":rwx"}, {}, false, gid + ":rwx"},
      {"a default ACL above", {}, {"-d", "-m", as_user}, false, uid + ":rwx"},
      {"root named", {"-m", "u:root:rwx,g:root:rwx"}, {}, false, ""},
      {"a named user whose write the mask removes", {"-m", as_user + ",m::r-x"}, {}, false, ""},
      {"a named user, sticky", {"-m", as_user}, {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mkdir(holder.c_str(), 0755);
    if (!c.on_holder.empty()) {
      const std::string why_not = set_acl(c.on_holder, holder);
      if (!why_not.empty()) GTEST_SKIP() << why_not;
    }
    ASSERT_EQ(mkdir(srv.c_str(), 0777), 0);   // as mkdir(1) makes it; the umask cuts it
    if (c.on_holder.empty()) chmod(srv.c_str(), c.sticky ? 01755 : 0755);
    mkdir((srv + "/cache").c_str(), 0755);
    for (const char* name : {"/OLD1.TMP", "/OLD2.TMP"}) add_file(srv + "/cache" + name, long_ago);
    ASSERT_EQ(rename(secret.c_str(), (srv + "/secret").c_str()), 0);
    if (!c.on_srv.empty()) {
      const std::string why_not = set_acl(c.on_srv, srv);
      if (!why_not.empty()) GTEST_SKIP() << why_not;
    }
    Forked swap([&user, srv] {
      _exit(user.become() && rename((srv + "/cache").c_str(), (srv + "/cache.old").c_str()) == 0 &&
                    rename((srv + "/secret").c_str(), (srv + "/cache").c_str()) == 0
                ? 0 : 1);
    });
    EXPECT_EQ(swap.wait() == 0, !c.refused.empty()) << "the user's renames";

    const std::string pathspec = srv + "/cache";
    if (!c.refused.empty()) {
      expect_refused(pathspec, {srv + " (ACL " + c.refused + ") on its path can be rewritten by others"
                                " (setfacl -x " + c.refused.substr(0, c.refused.rfind(':')) +
                                " or chmod +t makes it safe)"},
                     pathspec);   // root's private directory, now at that name
      ASSERT_EQ(rename(pathspec.c_str(), secret.c_str()), 0);
    } else {
      expect_cleaned(pathspec, srv + "/secret");
    }
    EXPECT_TRUE(secret_files_stay());
    std::filesystem::remove_all(holder);
    if (HasFailure()) return;
  }
}

}  // namespace
