// Another user plants a symbolic link in the path of a directory that root cleans, before
// the run: in place of the directory itself in a group-writable directory, as the name
// root expects in a sticky one, or in place of a directory further up. The link leads to
// root's own files, which must not go. Links that root made, and a link of the other
// user's that stays among that user's own files, are followed as before.
#include <unistd.h>

#include <iostream>

#include "child_process.h"
#include "fault_env.h"
#include "throwaway_user.h"
#include "tool_texts.h"

namespace {

constexpr int group_writable = 02775;
constexpr int sticky_for_all = 01777;

struct Layout {
  const char* what;
  std::string pathspec;                         // relative to the base
  std::function<bool(const std::string&)> plant;   // run as the other user, in the base
};

class PlantedLink : public ::testing::Test {
 protected:
  PlantedLink() {
    chmod(base.path().c_str(), 0711);   // others may pass through, not list
    mkdir(work.c_str(), 0700);
    for (const std::string& private_dir : {secret, vault, vault + "/b"}) {
      mkdir(private_dir.c_str(), 0700);
      add_file(private_dir + "/OLD1.DAT", long_ago);
      add_file(private_dir + "/OLD2.DAT", long_ago);
    }
    options.cwd = work;
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }

  // A directory of root's that the other user's group may write, holding root's cache
  // and a, and a sticky one that everyone may write.
  void share_with(const ThrowawayUser& user) {
    mkdir(shared.c_str(), 0755);
    ASSERT_EQ(chown(shared.c_str(), 0, user.gid()), 0);
    chmod(shared.c_str(), group_writable);
    for (const std::string& own : {shared + "/cache", shared + "/a", shared + "/a/b"}) {
      mkdir(own.c_str(), 0755);
      add_file(own + "/CACHE.DAT", long_ago);
    }
    mkdir(sticky.c_str(), 0755);
    chmod(sticky.c_str(), sticky_for_all);
  }

  bool private_files_stay() const {
    for (const std::string& private_dir : {secret, vault + "/b"})
      for (const char* name : {"/OLD1.DAT", "/OLD2.DAT"})
        if (!exists(private_dir + name)) return false;
    return true;
  }

  // A stand-in interpreter that lists root's private names whatever it is asked, so that
  // the tool's own hold on the directory is what is tried.
  void list_private_names() {
    const std::string script = base / "listprivate";
    write_file(script, "#!/bin/sh\nout=${2##*> }\nprintf 'OLD1.DAT\\r\\nOLD2.DAT\\r\\n' > \"$out\"\n");
    chmod(script.c_str(), 0755);
    options.unset_env.clear();
    options.set_env.push_back("COMSPEC=" + script);
  }

  std::string access_errors(const std::string& pathspec) const {
    std::string lines;
    for (const char* name : {"OLD1.DAT", "OLD2.DAT"})
      lines += "\a\aError accessing \"" + pathspec + "\\" + name + "\"\n";
    return lines;
  }

  TempDir base;
  const std::string work = base / "work";      // root's current directory
  const std::string secret = base / "secret";  // root's files the links lead to
  const std::string vault = base / "vault";    // and a directory of root's holding b
  const std::string shared = base / "shared";
  const std::string sticky = base / "tmp";
  RunOptions options;
};

TEST_F(PlantedLink, AnotherUsersLinkInThePathNeverLeadsRootIntoItsOwnFiles) {
  ThrowawayUser planter("link");
  if (!planter.made()) GTEST_SKIP() << planter.why_not();
  share_with(planter);
  if (!planter.reaches(shared, true)) GTEST_SKIP() << "another user cannot reach " << shared;

  const std::string abs_secret = secret, abs_vault = vault;
  const Layout layouts[] = {
      {"the directory moved away and a link put in its place", "shared/cache",
       [abs_secret](const std::string& at) {
         return rename((at + "/shared/cache").c_str(), (at + "/shared/cache.old").c_str()) == 0 &&
                symlink(abs_secret.c_str(), (at + "/shared/cache").c_str()) == 0;
       }},
      {"the same with a relative link", "shared/cache",
       [](const std::string& at) {
         return rename((at + "/shared/cache").c_str(), (at + "/shared/cache.old").c_str()) == 0 &&
                symlink("../secret", (at + "/shared/cache").c_str()) == 0;
       }},
      {"a link made first where root expects a directory in a sticky one", "tmp/cache",
       [abs_secret](const std::string& at) {
         return symlink(abs_secret.c_str(), (at + "/tmp/cache").c_str()) == 0;
       }},
      {"a directory further up replaced by a link", "shared/a/b",
       [abs_vault](const std::string& at) {
         return rename((at + "/shared/a").c_str(), (at + "/shared/a.old").c_str()) == 0 &&
                symlink(abs_vault.c_str(), (at + "/shared/a").c_str()) == 0;
       }},
  };
  for (const bool own_listing : {true, false}) {
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(layout.what) + (own_listing ? ", our cmd" : ", a stand-in listing"));
      share_with(planter);
      const std::string at = base.path();
      Forked plant([&planter, &layout, at] { _exit(planter.become() && layout.plant(at) ? 0 : 1); });
      ASSERT_EQ(plant.wait(), 0) << "the other user could not plant the link";
      if (!own_listing) list_private_names();

      const std::string pathspec = base / layout.pathspec;
      RunResult r = run_program(purgeold2, {pathspec, "*", "30"}, options);
      EXPECT_TRUE(private_files_stay()) << r.out;
      if (own_listing) {
        EXPECT_EQ(r.out, cleaner_failure("DIR /b " + pathspec + "\\* > __OLDWRK.DOC") + summary(0, 0, 0));
        EXPECT_NE(r.err.find("cmd: cannot read directory"), std::string::npos) << r.err;
      } else {
        EXPECT_EQ(r.out, access_errors(pathspec) + summary(2, 0, 0));
      }
      std::filesystem::remove_all(shared);
      std::filesystem::remove_all(sticky);
      options.set_env = {"TZ=UTC0"};
      options.unset_env = {"COMSPEC"};
      if (HasFailure()) return;
    }
  }
}

// Root's own link in the sticky directory, and the other user's relative link among that
// user's own files, lead where they point; so does the user's own absolute link when the
// user runs the tool.
TEST_F(PlantedLink, RootsLinksAndLinksThatStayAmongTheirOwnersFilesAreFollowed) {
  ThrowawayUser owner("own");
  if (!owner.made()) GTEST_SKIP() << owner.why_not();
  share_with(owner);
  const std::string root_data = base / "rootdata";
  mkdir(root_data.c_str(), 0755);
  ASSERT_EQ(symlink(root_data.c_str(), (sticky + "/rootlink").c_str()), 0);
  const std::string home = base / "home", data = home + "/data";
  mkdir(home.c_str(), 0755);
  mkdir(data.c_str(), 0755);
  ASSERT_EQ(chown(home.c_str(), owner.uid(), owner.gid()), 0);
  ASSERT_EQ(chown(data.c_str(), owner.uid(), owner.gid()), 0);
  Forked links([&owner, home, data] {
    _exit(owner.become() && symlink("data", (home + "/current").c_str()) == 0 &&
                  symlink(data.c_str(), (home + "/absolute").c_str()) == 0
              ? 0 : 1);
  });
  ASSERT_EQ(links.wait(), 0);

  const auto fill = [&owner](const std::string& directory) {
    add_file(directory + "/OLD.DAT", long_ago);
    add_file(directory + "/NEW.DAT", now);
    for (const char* name : {"/OLD.DAT", "/NEW.DAT"})
      ASSERT_EQ(lchown((directory + name).c_str(), owner.uid(), owner.gid()), 0);
  };
  const std::string uid = std::to_string(owner.uid()), gid = std::to_string(owner.gid());
  struct Case {
    const char* what;
    std::string pathspec, cleaned;
    bool as_owner;
  } cases[] = {
      {"root's link in the sticky directory", sticky + "/rootlink", root_data, false},
      {"the other user's relative link to their own directory", home + "/current", data, false},
      {"the user's own absolute link, the user running the tool", home + "/absolute", data, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(c.cleaned);
    RunResult r;
    if (c.as_owner) {
      RunOptions mine = options;
      mine.cwd = home;
      if (run_program(as_user, {uid, gid, purgeold2}, mine).exit_status != 8) {
        std::cerr << "another user cannot run the built tool where it lies: case left out\n";
        continue;
      }
      r = run_program(as_user, {uid, gid, purgeold2, c.pathspec, "*", "30"}, mine);
    } else {
      r = run_program(purgeold2, {c.pathspec, "*", "30"}, options);
    }
    EXPECT_EQ(r.out, summary(2, 2, 1)) << r.err;
    EXPECT_EQ(list_dir(c.cleaned), std::vector<std::string>{"NEW.DAT"});
  }
}

}  // namespace
