// How the listing file replaces what stands at its name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cmd_run.h"

namespace {

mode_t kind_of(const std::string& path) {
  struct stat entry;
  if (lstat(path.c_str(), &entry) != 0) return 0;
  return entry.st_mode & S_IFMT;
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir / "one.doc", ""); }
  RunResult list_into(const std::string& output) {
    return run_listing(dir.path(), "DIR /b *.doc > " + output);
  }
  TempDir dir;
  TempDir elsewhere;
};

TEST_F(OutputFileTest, SymbolicLinkIsReplacedNotFollowed) {
  write_file(elsewhere / "target", "keep me");
  ASSERT_EQ(symlink((elsewhere / "target").c_str(), (dir / "OUT").c_str()), 0);
  expect_success(list_into("OUT"));
  EXPECT_EQ(read_file(elsewhere / "target"), "keep me");
  EXPECT_EQ(kind_of(dir / "OUT"), S_IFREG);
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"one.doc"}));
}

TEST_F(OutputFileTest, DanglingLinkCreatesNothingAtItsTarget) {
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), (dir / "OUT").c_str()), 0);
  expect_success(list_into("OUT"));
  EXPECT_FALSE(exists(elsewhere / "victim"));
  EXPECT_EQ(kind_of(dir / "OUT"), S_IFREG);
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"one.doc"}));
}

TEST_F(OutputFileTest, HardLinkedFileKeepsItsOtherName) {
  write_file(elsewhere / "precious", "other name's content");
  ASSERT_EQ(link((elsewhere / "precious").c_str(), (dir / "OUT").c_str()), 0);
  expect_success(list_into("OUT"));
  EXPECT_EQ(read_file(elsewhere / "precious"), "other name's content");
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"one.doc"}));
}

// Whoever holds the old file open, or planted it, sees nothing of the new listing: it is
// another file, the listing's own user's alone.
TEST_F(OutputFileTest, ListingIsANewFileOnlyItsUserCanOpen) {
  write_file(dir / "OUT", "planted");
  chmod((dir / "OUT").c_str(), 0666);
  const int planted = open((dir / "OUT").c_str(), O_RDWR);
  ASSERT_GE(planted, 0);
  expect_success(list_into("OUT"));
  char seen[16] = {};
  EXPECT_EQ(pread(planted, seen, sizeof seen - 1, 0), 7);
  EXPECT_STREQ(seen, "planted");
  close(planted);
  struct stat entry;
  ASSERT_EQ(lstat((dir / "OUT").c_str(), &entry), 0);
  EXPECT_EQ(entry.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"one.doc"}));
}

// A FIFO or a socket holds nothing a listing could spoil: it is replaced like a file, and
// never opened (a FIFO without a reader would make the open wait). A directory stays.
TEST_F(OutputFileTest, FifoOrSocketIsReplacedAndADirectoryRefused) {
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0644), 0);
  ASSERT_TRUE(make_socket(dir / "SOCKET"));
  for (const char* name : {"FIFO", "SOCKET"}) {
    SCOPED_TRACE(name);
    expect_success(list_into(name));
    EXPECT_EQ(kind_of(dir / name), S_IFREG);
    EXPECT_EQ(read_file(dir / name), listing_of({"one.doc"}));
  }
  ASSERT_EQ(mkdir((dir / "FOLDER").c_str(), 0755), 0);
  expect_refusal(list_into("FOLDER"));
  EXPECT_EQ(kind_of(dir / "FOLDER"), S_IFDIR);
}

}  // namespace
