// purgeold2 on real files: which files go, which stay, and the summary byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "tool_run.h"
#include "tool_texts.h"

namespace {

const time_t now = time(nullptr);
constexpr time_t day = 86400;

class CleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "d");
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }
  std::string in_d(const std::string& name) { return dir / ("d/" + name); }
  void add_file(const std::string& name, time_t access, time_t write) {
    write_file(in_d(name), name);
    set_times(in_d(name), access, write);
  }
  RunResult clean(const std::string& pattern, const std::string& maxdays) {
    return run_program(purgeold2, {dir / "d", pattern, maxdays}, options);
  }
  std::vector<std::string> left() { return list_dir(dir / "d"); }
  std::string error_line(const std::string& name) {
    return "\a\aError accessing \"" + dir.path() + "/d\\" + name + "\"\n";
  }
  TempDir dir;
  RunOptions options;
};

TEST_F(CleanerTest, DeletesExactlyTheFilesLastAccessedBeforeTheCutOff) {
  add_file("OLD1.LOG", now - 60 * day, now - 60 * day);
  add_file("OLD2.LOG", now - 31 * day, now - 400 * day);
  add_file("NEW1.LOG", now - 29 * day, now - 29 * day);
  add_file("READ.LOG", now - 1 * day, now - 900 * day);  // written long ago, read lately
  add_file("OLD.TXT", now - 60 * day, now - 60 * day);   // not matched
  RunResult r = clean("*.LOG", "30");
  EXPECT_EQ(r.out, summary(4, 4, 2));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), (std::vector<std::string>{"NEW1.LOG", "OLD.TXT", "READ.LOG"}));
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
}

TEST_F(CleanerTest, MaxdaysReadings) {
  add_file("A.LOG", now - 10 * day, now - 10 * day);
  struct Case { const char* maxdays; long deleted; } cases[] = {
      {"32767", 0}, {"99999", 0}, {"99999999999999999999", 0}, {"  11", 0}, {"+11days", 0}, {"9", 1}};
  for (const auto& c : cases) {
    RunResult r = clean("*", c.maxdays);
    EXPECT_EQ(r.out, summary(1, 1, c.deleted)) << c.maxdays;
  }
  EXPECT_TRUE(left().empty());
}

TEST_F(CleanerTest, BadMaxdaysIsAUsageErrorAndTouchesNothing) {
  add_file("A.LOG", now - 60 * day, now - 60 * day);
  const std::string comspec = write_fake_interpreter(dir);
  options.set_env.push_back("COMSPEC=" + comspec);
  const std::string minus = "\" has a minus sign\n", no_number = "\" is not a number of days\n";
  struct Case { const char* maxdays; std::string err; } cases[] = {
      {"-5", "purgeold2: maxdays \"-5" + minus},       {"abc", "purgeold2: maxdays \"abc" + no_number},
      {"", "purgeold2: maxdays \"" + no_number},        {"+", "purgeold2: maxdays \"+" + no_number},
      {" -1", "purgeold2: maxdays \" -1" + minus},     {"\n", "purgeold2: maxdays \"?" + no_number},
      {"\n-1", "purgeold2: maxdays \"?-1" + minus}};
  for (const auto& [maxdays, err] : cases) {
    RunResult r = clean("*", maxdays);
    EXPECT_EQ(r.out, cleaner_banner) << '"' << maxdays << '"';
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_FALSE(exists(dir / "args")) << "no listing was run";
    EXPECT_EQ(left(), std::vector<std::string>{"A.LOG"});
  }
}

TEST_F(CleanerTest, ReadOnlyFilesDirectoriesAndLinksAreCountedButOnlyLinksCanGo) {
  add_file("RDONLY.DAT", now - 60 * day, now - 60 * day);
  chmod(in_d("RDONLY.DAT").c_str(), 0444);
  std::filesystem::create_directory(in_d("SUBDIR"));
  set_times(in_d("SUBDIR"), now - 60 * day, now - 60 * day);
  add_file("TARGETN.DAT", now, now);
  add_file("TARGETO.DAT", now - 90 * day, now - 90 * day);
  std::filesystem::create_symlink("TARGETN.DAT", in_d("OLDLINK"));  // an old link to a new file
  set_times(in_d("OLDLINK"), now - 60 * day, now - 60 * day);
  std::filesystem::create_symlink(dir / "d/TARGETO.DAT", in_d("NEWLINK"));  // a new link to an old file
  set_times(in_d("NEWLINK"), now, now);
  RunResult r = clean("*", "30");
  // OLDLINK, RDONLY.DAT, SUBDIR and TARGETO.DAT are old; of them only the link and the
  // plain old file are really gone.
  EXPECT_EQ(r.out, summary(6, 6, 4));
  EXPECT_EQ(left(), (std::vector<std::string>{"NEWLINK", "RDONLY.DAT", "SUBDIR", "TARGETN.DAT"}));
  EXPECT_EQ(read_file(in_d("TARGETN.DAT")), "TARGETN.DAT");
}

TEST_F(CleanerTest, ListingFileIsPassedOverInItsOwnDirectory) {
  std::filesystem::remove(dir / "d");
  write_file(dir / "OLD.DOC", "x");
  set_times(dir / "OLD.DOC", now - 60 * day, now - 60 * day);
  write_file(dir / "__oldwrk.doc", "other letter case");
  RunResult r = run_program(purgeold2, {".", "*.DOC", "30"}, options);
  EXPECT_EQ(r.out, summary(2, 2, 1));
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"__oldwrk.doc"});
}

// Deleted, Would delete and cmd's reasons name the path as a shell takes it: the pathspec
// with '/' for its separators and one '/' before the name, however it was typed.
TEST_F(CleanerTest, OurOwnLinesNameThePathAsTheHostDoes) {
  struct Case { std::string pathspec, cwd, shown; } cases[] = {
      {"d", dir.path(), "d/"},
      {"d/", dir.path(), "d/"},
      {"d\\", dir.path(), "d/"},
      {"./d//", dir.path(), "./d/"},
      {"./d\\", dir.path(), "./d/"},
      {".", dir / "d", "./"},
      {dir / "d", dir.path(), dir / "d/"},
      {dir.path() + "\\d", dir.path(), dir / "d/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pathspec);
    add_file("access.log.1", now - 60 * day, now - 60 * day);
    options.cwd = c.cwd;
    RunResult preview = run_program(purgeold2, {"--dry-run", c.pathspec, "*.1", "30"}, options);
    EXPECT_EQ(preview.out, "Would delete \"" + c.shown + "access.log.1\"\n" + summary(1, 1, 1) +
                               "\nNo listed file was deleted: this run was a preview.\n");
    RunResult r = run_program(purgeold2, {"--verbose", c.pathspec, "*.1", "30"}, options);
    EXPECT_EQ(r.out, "Deleted \"" + c.shown + "access.log.1\"\n" + summary(1, 1, 1));
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists(in_d("access.log.1")));
  }
  options.cwd = dir.path();
  RunResult r = run_program(purgeold2, {"d\\none", "*", "30"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err.rfind("cmd: cannot read directory d/none: No such file or directory\n", 0), 0u) << r.err;
  // ".\d" could as well name an entry of that name: a piece "." of a name split at '\' is
  // refused (tests/attack/shared_parent_attack_test.cpp).
  add_file("access.log.1", now - 60 * day, now - 60 * day);
  r = run_program(purgeold2, {".\\d", "*", "30"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(exists(in_d("access.log.1")));
}

// A name is taken whole up to the longest a Linux directory entry holds (255 bytes); a
// listing line longer than that, or holding a NUL byte, names no entry that can be trusted.
TEST_F(CleanerTest, LinesLongerThanANameBlankLinesAndVanishedFilesAreNeverDeleted) {
  const std::string longest(255, 'L');
  add_file("ABCDEFGH.TXT", now - 60 * day, now - 60 * day);
  add_file("ABCDEFGH.TXTLONG", now - 60 * day, now - 60 * day);
  add_file(longest, now - 60 * day, now - 60 * day);
  add_file(std::string(255, 'Z'), now - 60 * day, now - 60 * day);  // an overlong line's cut
  add_file("AB", now - 60 * day, now - 60 * day);                  // what a NUL leaves
  RunResult r = clean("*LONG", "30");
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(exists(in_d("ABCDEFGH.TXTLONG")));

  // A stand-in interpreter writes the listing: a blank line, a line one byte longer than
  // the longest name, a longer line whose tail names an old file, a name that is not there,
  // a control character and a NUL in a name, and the longest name, which alone goes.
  const std::string comspec = write_fake_interpreter(dir);
  options.set_env.push_back("COMSPEC=" + comspec);
  write_file(dir / "listing", "\r\n" + std::string(256, 'Z') + "\r\n" + std::string(256, 'Y') +
                                  "ABCDEFGH.TXT\r\nGONE.TXT\r\nAB\x01" "CDEFG.TXT\r\n" +
                                  std::string("AB\0CD\r\n", 7) + longest + "\r\n");
  r = clean("*", "30");
  EXPECT_EQ(r.out, error_line(std::string(255, 'Z')) + error_line(std::string(255, 'Y')) +
                       error_line("ABCDEFGH.TXT") + error_line("GONE.TXT") +
                       error_line("AB\x01" "CDEFG.TXT") + error_line("AB") + summary(7, 1, 1));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), (std::vector<std::string>{"AB", "ABCDEFGH.TXT", std::string(255, 'Z')}));
}

// The names a Linux directory holds: 8.3 names, log names, names with blanks and UTF-8
// letters, of 1 to 60 bytes, with stamps either side of the cut-off; afterwards exactly what
// the rules keep is left, and the counts agree.
std::string random_name(const std::function<int(int)>& pick) {
  static const char* const shapes[] = {"%s.%cXX", "app-%06d.log", "access.log.%d",
                                       "%s backup %d.tar", "r\xc3\xa9sum\xc3\xa9-%s.txt",
                                       "\xe6\x97\xa5\xe6\x9c\xac-%s.dat", "cache-%s-%d.tmp"};
  std::string stem;
  const int stem_length = 1 + pick(pick(4) == 0 ? 40 : 8);
  for (int k = 0; k < stem_length; ++k) stem += static_cast<char>('A' + pick(26));
  char name[128];
  switch (const int shape = pick(7)) {
    case 0: std::snprintf(name, sizeof name, shapes[shape], stem.c_str(), 'A' + pick(3)); break;
    case 1: case 2: std::snprintf(name, sizeof name, shapes[shape], pick(1000000)); break;
    case 3: case 6: std::snprintf(name, sizeof name, shapes[shape], stem.c_str(), pick(100)); break;
    default: std::snprintf(name, sizeof name, shapes[shape], stem.c_str()); break;
  }
  return name;
}

TEST_F(CleanerTest, ModelOfAWholeDirectory) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempDir fresh;
    std::filesystem::create_directory(fresh / "d");
    std::mt19937 random(seed);
    const std::function<int(int)> pick = [&](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    std::set<std::string> expected_left;
    std::set<std::string> used;
    long requested = 0, accessed = 0, deleted = 0;
    for (int i = 0; i < 300; ++i) {
      const std::string name = random_name(pick);
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(tolower(c));
      if (!used.insert(lower).second) continue;
      const std::string path = fresh / ("d/" + name);
      const time_t access = now + (pick(2) ? -60 : -10) * day + pick(1000);
      const time_t write = now - pick(200) * day;
      const int kind = pick(10);  // 0 directory, 1 read-only, else a plain file
      if (kind == 0) std::filesystem::create_directory(path);
      else write_file(path, name);
      set_times(path, access, write);
      if (kind == 1) chmod(path.c_str(), 0444);
      ++requested;
      ++accessed;
      const bool old = access < now - 30 * day;
      if (old) ++deleted;
      if (!old || kind <= 1) expected_left.insert(name);
    }
    RunResult r = run_program(purgeold2, {fresh / "d", "*", "30"}, options);
    std::vector<std::string> remaining = list_dir(fresh / "d");
    EXPECT_EQ(std::set<std::string>(remaining.begin(), remaining.end()), expected_left) << "seed " << seed;
    EXPECT_EQ(r.out, summary(requested, accessed, deleted)) << "seed " << seed;
    EXPECT_EQ(r.exit_status, 0) << "seed " << seed;
  }
}

// A log directory at scale: 100,000 names of 14 to 60 bytes, some with blanks and UTF-8,
// half of them old. Every old one goes, every young one stays, the counts agree; the
// checker then reports each one left, by its whole name.
TEST_F(CleanerTest, HundredThousandLogNames) {
  constexpr int count = 100000;
  const std::string d = dir / "d";
  std::set<std::string> young;
  for (int i = 0; i < count; ++i) {
    char name[96];
    switch (i % 4) {
      case 0: std::snprintf(name, sizeof name, "app-%06d.log", i); break;
      case 1: std::snprintf(name, sizeof name, "access.log.%d", i); break;
      case 2: std::snprintf(name, sizeof name, "cache entry %d of the r\xc3\xa9sum\xc3\xa9s.tmp", i); break;
      default: std::snprintf(name, sizeof name, "service-%06d-2026-11-01T10-00-00.000000-worker.log", i); break;
    }
    const bool old = (i / 4) % 2 == 0;
    const int fd = open((d + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    const time_t access = now - (old ? 60 : 1) * day;
    const timespec stamps[2] = {{access, 0}, {now - 2 * day, 0}};
    futimens(fd, stamps);
    close(fd);
    if (!old) young.insert(name);
  }
  RunResult r = clean("*", "30");
  EXPECT_EQ(r.out, summary(count, count, count / 2));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> remaining = list_dir(d);
  EXPECT_TRUE(std::set<std::string>(remaining.begin(), remaining.end()) == young)
      << remaining.size() << " left, " << young.size() << " young";

  struct statx birth;
  if (statx(AT_FDCWD, (d + "/" + *young.begin()).c_str(), 0, STATX_BTIME, &birth) != 0 ||
      (birth.stx_mask & STATX_BTIME) == 0)
    GTEST_SKIP() << "this file system keeps no birth time: no file has three stamps";
  RunResult k = run_program(datechk2, {d, "*"}, options);
  EXPECT_EQ(k.exit_status, 0);
  std::size_t reported = 0;
  for (std::size_t at = k.out.find("Filespec:  "); at != std::string::npos;
       at = k.out.find("Filespec:  ", at + 1))
    ++reported;
  EXPECT_EQ(reported, young.size());
  EXPECT_EQ(k.out.find("Cannot access information"), std::string::npos);
  EXPECT_NE(k.out.find("Filespec:  service-000007-2026-11-01T10-00-00.000000-worker.log\n"),
            std::string::npos);
  EXPECT_NE(k.out.find("Filespec:  access.log.5                  \n"), std::string::npos);
}

}  // namespace

namespace {

// A preview names, in listing order, exactly the files that a plain run then deletes, and
// deletes nothing itself; its counts are the plain run's. --dry-run before the arguments
// (with --verbose too, in either order) asks for it as DIRKEEP_PREVIEW does (which
// survives no sudo); unset, empty or "0": none.
TEST_F(CleanerTest, PreviewNamesWhatAPlainRunThenDeletes) {
  const auto add_old_files = [this] {
    add_file("A_OLD.LOG", now - 60 * day, now - 60 * day);
    add_file("C_OLD.LOG", now - 40 * day, now - 40 * day);
  };
  add_old_files();
  add_file("B_NEW.LOG", now - 1 * day, now - 1 * day);
  add_file("D_RO.LOG", now - 60 * day, now - 60 * day);
  chmod(in_d("D_RO.LOG").c_str(), 0444);          // counted as deleted, and stays
  std::filesystem::create_directory(in_d("E_DIR.LOG"));
  set_times(in_d("E_DIR.LOG"), now - 60 * day, now - 60 * day);
  const std::vector<std::string> all = left();
  const std::string would = "Would delete \"" + dir.path() + "/d/A_OLD.LOG\"\n" +
                            "Would delete \"" + dir.path() + "/d/C_OLD.LOG\"\n";
  const std::string note = "\nNo listed file was deleted: this run was a preview.\n";
  const RunOptions plain = options;
  const std::vector<std::vector<std::string>> asked = {
      {"DIRKEEP_PREVIEW=1"}, {"DIRKEEP_PREVIEW=yes"}, {"DIRKEEP_PREVIEW=00"}, {"--dry-run"},
      {"--verbose", "--dry-run"}, {"--dry-run", "--verbose"}};
  for (const std::vector<std::string>& ask : asked) {
    SCOPED_TRACE(testing::PrintToString(ask));
    options = plain;
    std::vector<std::string> args = {dir / "d", "*.LOG", "30"};
    if (ask[0][0] == '-') args.insert(args.begin(), ask.begin(), ask.end());
    else options.set_env.push_back(ask[0]);
    RunResult r = run_program(purgeold2, args, options);
    EXPECT_EQ(r.out, would + summary(5, 5, 4) + note);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(left(), all);
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
  }
  for (const char* value : {"", "0"}) {
    SCOPED_TRACE(std::string("[") + value + "]");
    options = plain;
    options.set_env.push_back(std::string("DIRKEEP_PREVIEW=") + value);
    EXPECT_EQ(clean("*.LOG", "30").out, summary(5, 5, 4));
    EXPECT_FALSE(exists(in_d("A_OLD.LOG")));
    add_old_files();
  }
  options = plain;
  EXPECT_EQ(clean("*.LOG", "30").out, summary(5, 5, 4));
  EXPECT_EQ(left(), (std::vector<std::string>{"B_NEW.LOG", "D_RO.LOG", "E_DIR.LOG"}));
}

// --verbose names each file once its deletion has succeeded, in listing order, also past
// the deletions that wait behind the pass at once (hundreds of them); the rule's own keeps
// (read-only, a directory) and new files get no line. Each run of the same tree says the same.
TEST_F(CleanerTest, VerboseNamesEveryDeletionMadeInListingOrder) {
  constexpr int old_count = 700;
  const auto make_tree = [this] {
    for (int i = 0; i < old_count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.LOG", i);
      add_file(name, now - 60 * day, now - 60 * day);
    }
    add_file("B_NEW.LOG", now - 1 * day, now - 1 * day);
    // The first run keeps it read-only: a user who is not root cannot write it again.
    std::filesystem::remove(in_d("D_RO.LOG"));
    add_file("D_RO.LOG", now - 60 * day, now - 60 * day);
    chmod(in_d("D_RO.LOG").c_str(), 0444);
    std::filesystem::create_directory(in_d("E_DIR.LOG"));
    set_times(in_d("E_DIR.LOG"), now - 60 * day, now - 60 * day);
  };
  std::string expected;
  for (int i = 0; i < old_count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Deleted \"%s/d/F%04d.LOG\"\n", dir.path().c_str(), i);
    expected += line;
  }
  expected += summary(old_count + 3, old_count + 3, old_count + 2);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    make_tree();
    RunResult r = run_program(purgeold2, {"--verbose", dir / "d", "*.LOG", "30"}, options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(left(), (std::vector<std::string>{"B_NEW.LOG", "D_RO.LOG", "E_DIR.LOG"}));
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
  }
}

}  // namespace
