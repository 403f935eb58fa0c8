// Faults around the listing file and the listed directory: a listing that cannot be
// written, a directory that cannot be read, a listing left over from an earlier run, and
// a symbolic link planted at the listing file's name.
#include <sys/stat.h>
#include <unistd.h>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

class ListingFault : public FaultTest {
 protected:
  void SetUp() override {
    add_old("OLD1.TMP");
    add_old("OLD2.TMP");
  }
  std::string checker_failure(const std::string& pattern) const {
    return "Error opening \"" + command(pattern, "__LSTWRK.DOC") + "\"\n" + no_discrepancies +
           system_line();
  }
  // Lets nobody into the temporary tree, and lets it delete in d, but not write in the
  // current directory.
  void open_tree_to_nobody() {
    chmod(dir.path().c_str(), 0755);
    chmod(d.c_str(), 0777);
  }
  const std::vector<std::string> old_files = {"OLD1.TMP", "OLD2.TMP"};
};

// The cleaner and the checker when cmd cannot write the listing file.
struct UnwrittenListing {
  const char* what;
  std::vector<std::string> faults;
  const char* cmd_says;   // on standard error, before the listing file's name
  const char* tool_says;  // then the tool's own line, after the interpreter's name
};

class UnwrittenListingFault : public ListingFault {
 protected:
  void expect_failed_listing(const UnwrittenListing& c) {
    SCOPED_TRACE(c.what);
    open_tree_to_nobody();
    const std::string own_cmd =
        std::filesystem::path(purgeold2).parent_path() / "../libexec/dirkeep/cmd";
    RunResult r = clean("*.TMP", c.faults);
    EXPECT_EQ(r.out, cleaner_failure(command("*.TMP")) + summary(0, 0, 0));
    EXPECT_EQ(r.exit_status, 1);
    const std::string tool_line = "purgeold2: " + own_cmd + c.tool_says;
    if (c.cmd_says)
      EXPECT_EQ(r.err.rfind(std::string(c.cmd_says) + "__OLDWRK.DOC: ", 0), 0u) << r.err;
    else
      EXPECT_EQ(r.err, tool_line);
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), tool_line.size())), tool_line);
    EXPECT_EQ(left(), old_files);
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));

    RunResult k = check("*.TMP", c.faults);
    EXPECT_EQ(k.out, checker_failure("*.TMP"));
    EXPECT_EQ(k.exit_status, 1);
    EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
  }
};

TEST_F(UnwrittenListingFault, ListingThatCannotBeWrittenGivesTheFailureAndDeletesNothing) {
  const UnwrittenListing cases[] = {
      {"a file size limit, SIGXFSZ ignored: cmd's write fails", {"--fsize-zero", "--ignore-xfsz"},
       "cmd: cannot write ", " ended with status 1\n"},
      {"a file size limit: SIGXFSZ ends cmd", {"--fsize-zero"}, nullptr, " ended abnormally\n"},
  };
  for (const auto& c : cases) expect_failed_listing(c);
}

TEST_F(UnwrittenListingFault, CurrentDirectoryThatTheUserCannotWriteGivesTheFailure) {
  if (!runs_as_root()) GTEST_SKIP() << needs_root_for_nobody;
  expect_failed_listing({"a current directory that the user cannot write", {"--unprivileged"},
                         "cmd: cannot create ", " ended with status 1\n"});
}

// The cleaner and the checker on a pathspec that cmd cannot read as a directory.
class UnreadDirectoryFault : public ListingFault {
 protected:
  void SetUp() override {
    ListingFault::SetUp();
    write_file(in_d("FILE"), "not a directory");
    chmod(dir.path().c_str(), 0777);
    chmod(d.c_str(), 0333);   // nobody may enter and delete, but not read the names
  }
  void TearDown() override {
    chmod(d.c_str(), 0755);
    EXPECT_EQ(left(), (std::vector<std::string>{"FILE", "OLD1.TMP", "OLD2.TMP"}));
  }
  void expect_failed_listing(const std::string& pathspec, const std::vector<std::string>& faults) {
    RunResult r = run_tool(purgeold2, {pathspec, "*", "30"}, faults);
    EXPECT_EQ(r.out, cleaner_failure("DIR /b " + pathspec + "\\* > __OLDWRK.DOC") + summary(0, 0, 0));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err.rfind("cmd: cannot read directory ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\npurgeold2: "), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));

    RunResult k = run_tool(datechk2, {pathspec, "*"}, faults);
    EXPECT_EQ(k.out, "Error opening \"DIR /b " + pathspec + "\\* > __LSTWRK.DOC\"\n" +
                         no_discrepancies + system_line());
    EXPECT_EQ(k.exit_status, 1);
    EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
  }
};

TEST_F(UnreadDirectoryFault, DirectoryThatCannotBeReadGivesTheFailure) {
  for (const std::string& pathspec : {in_d("FILE"), in_d("NOSUCH")}) {
    SCOPED_TRACE(pathspec);
    expect_failed_listing(pathspec, {});
  }
}

TEST_F(UnreadDirectoryFault, DirectoryWithoutReadPermissionGivesTheFailure) {
  if (!runs_as_root()) GTEST_SKIP() << needs_root_for_nobody;
  expect_failed_listing(d, {"--unprivileged"});
}

// The earlier listing is longer than the new one and names files that are not there: a
// listing appended to, or rewritten in place without being cut, would bring error lines.
TEST_F(ListingFault, ListingLeftOverIsReplacedNotAppendedTo) {
  std::string stale;
  for (int i = 0; i < 100; ++i) stale += "STALE" + std::to_string(i) + ".TMP\r\n";
  add_new("NEW.TMP");

  write_file(dir / "__OLDWRK.DOC", stale);
  RunResult r = clean("*.TMP");
  EXPECT_EQ(r.out, summary(3, 3, 2));
  EXPECT_EQ(left(), std::vector<std::string>{"NEW.TMP"});
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));

  // A leftover that is another name of a file of the user's: that file keeps its content.
  write_file(dir / "precious.txt", stale);
  ASSERT_EQ(link((dir / "precious.txt").c_str(), (dir / "__OLDWRK.DOC").c_str()), 0);
  add_old("OLD3.TMP");
  r = clean("*.TMP");
  EXPECT_EQ(r.out, summary(2, 2, 1));
  EXPECT_EQ(read_file(dir / "precious.txt"), stale);
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
}

TEST_F(ListingFault, ListingNameHoldingNoFileIsNeitherReadNorRemoved) {
  struct Case {
    const char* what;
    const char* make;   // shell commands that put something at the listing file's name
    bool by_interpreter;
  } cases[] = {
      {"a directory left at the name", "mkdir __OLDWRK.DOC", false},
      {"an interpreter that leaves a FIFO and ends well", "rm -f \"$out\"; mkfifo \"$out\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "__OLDWRK.DOC");
    if (c.by_interpreter) {
      use_interpreter("OLD1.TMP\r\n", c.make);
    } else {
      options = RunOptions{dir.path(), {"TZ=UTC0"}, {"COMSPEC"}};
      ASSERT_EQ(run_program("/bin/sh", {"-c", c.make}, options).exit_status, 0);
    }
    RunResult r = clean("*.TMP");   // a FIFO opened for reading would wait for ever
    EXPECT_EQ(r.out, cleaner_failure(command("*.TMP")) + summary(0, 0, 0));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(exists(dir / "__OLDWRK.DOC")) << "only files are deleted";
    EXPECT_EQ(left(), old_files);
  }
}

// A link at the listing file's name, to a file of the user's or to a name where nothing
// is yet: the interpreter replaces the link, and the tool's deletion takes the listing
// file; the user's file keeps its content and stamps, and nothing appears at the target.
TEST_F(ListingFault, LinkPlantedAtTheListingNameLeavesItsTargetAlone) {
  write_file(dir / "precious.txt", "the user's own words");
  set_times(dir / "precious.txt", long_ago, long_ago);
  std::filesystem::create_directory(dir / "elsewhere");
  struct Case { const char* what; std::string target; } cases[] = {
      {"a link to a file of the user's", dir / "precious.txt"},
      {"a dangling link", dir / "elsewhere/victim"},
      {"a link to a directory", dir / "elsewhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* listing : {"__OLDWRK.DOC", "__LSTWRK.DOC"}) {
      ASSERT_EQ(symlink(c.target.c_str(), (dir / listing).c_str()), 0);
      RunResult r = std::string(listing) == "__OLDWRK.DOC" ? clean("*.TMP") : check("*.TMP");
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_FALSE(exists(dir / listing)) << listing;
    }
    EXPECT_EQ(read_file(dir / "precious.txt"), "the user's own words");
    struct stat status;
    ASSERT_EQ(stat((dir / "precious.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, long_ago);
    EXPECT_EQ(list_dir(dir / "elsewhere"), std::vector<std::string>{});
  }
  EXPECT_EQ(left(), std::vector<std::string>{});

  // An interpreter that writes through the link, as a shell's redirection does: what it
  // wrote is its affair, but the tool reads no listing through a link (whoever planted it
  // chose what it names) and deletes the link, never the file it points at.
  add_old("OLD3.TMP");
  use_interpreter("OLD3.TMP\r\n");
  ASSERT_EQ(symlink((dir / "precious.txt").c_str(), (dir / "__OLDWRK.DOC").c_str()), 0);
  RunResult r = clean("*.TMP");
  EXPECT_EQ(r.out, cleaner_failure(command("*.TMP")) + summary(0, 0, 0));
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
  EXPECT_TRUE(exists(dir / "precious.txt"));
  EXPECT_TRUE(exists(in_d("OLD3.TMP")));
}

}  // namespace
