// DosOpenDirectory's walk on real trees whose entries belong to another owner: which
// steps are safe, and what a path that cannot be walked gives.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "os2.h"

namespace {

constexpr uid_t other_owner = 4242;   // neither root nor the tests' user: no account needed

struct WalkCase {
  const char* what;
  const char* path;   // below the folder
  APIRET expected;
};

// The folder (root's) holds:
//   theirs/            the other owner's directory
//     mine/            root's directory inside it
//     sub/             the other owner's
//     near -> sub      the other owner's relative link
//     far -> /...      the other owner's absolute link to their own sub
//     up -> ..         the other owner's link to the folder
//   rootlink -> theirs root's link
//   loop1 -> loop2, loop2 -> loop1, file, tofile -> file
class Walk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "entries of another owner need root";
    mkdir(in("theirs").c_str(), 0755);
    mkdir(in("theirs/mine").c_str(), 0755);
    mkdir(in("theirs/sub").c_str(), 0755);
    ASSERT_EQ(symlink("sub", in("theirs/near").c_str()), 0);
    ASSERT_EQ(symlink(in("theirs/sub").c_str(), in("theirs/far").c_str()), 0);
    ASSERT_EQ(symlink("..", in("theirs/up").c_str()), 0);
    for (const char* theirs : {"theirs", "theirs/sub", "theirs/near", "theirs/far", "theirs/up"})
      ASSERT_EQ(lchown(in(theirs).c_str(), other_owner, other_owner), 0);
    ASSERT_EQ(symlink(in("theirs").c_str(), in("rootlink").c_str()), 0);
    ASSERT_EQ(symlink("loop2", in("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", in("loop2").c_str()), 0);
    write_file(in("file"), "x");
    ASSERT_EQ(symlink("file", in("tofile").c_str()), 0);
  }
  std::string in(const std::string& name) const { return dir / name; }
  TempDir dir;
};

TEST_F(Walk, EachStepIsJudgedByTheOwnerOfTheEntryItLeaves) {
  const WalkCase cases[] = {
      {"root's directory to the other owner's", "theirs", NO_ERROR},
      {"the other owner's directory to one of theirs", "theirs/sub", NO_ERROR},
      {"the other owner's directory to root's", "theirs/mine", ERROR_ACCESS_DENIED},
      {"the other owner's directory up to root's", "theirs/..", ERROR_ACCESS_DENIED},
      {"root's link to the other owner's directory", "rootlink/sub", NO_ERROR},
      {"the other owner's relative link to their own directory", "theirs/near", NO_ERROR},
      {"the other owner's absolute link, even to their own", "theirs/far", ERROR_ACCESS_DENIED},
      {"the other owner's link up to root's directory", "theirs/up", ERROR_ACCESS_DENIED},
      {"a loop of links", "loop1", ERROR_PATH_NOT_FOUND},
      {"a file on the way", "file/x", ERROR_PATH_NOT_FOUND},
      {"a link to a file", "tofile", ERROR_PATH_NOT_FOUND},
      {"slashes, dots and backslashes", "./theirs\\\\sub/.//\\", NO_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HDIRECTORY held = 0;
    const std::string path = dir / c.path;
    EXPECT_EQ(DosOpenDirectory(path.c_str(), &held), c.expected);
    if (c.expected == NO_ERROR) {
      EXPECT_EQ(DosCloseDirectory(held), NO_ERROR);
    }
  }
}

}  // namespace
