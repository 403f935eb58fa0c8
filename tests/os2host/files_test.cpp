// DosDelete, and reading and writing through handles, on real entries.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "files.h"
#include "os2.h"

namespace {

// Checks deletion, held directories, opening, reading, writing and handle types against real
// files, links, pipes and a terminal. The deletion table pairs a function that builds a folder
// with the expected code and the entries that must remain, so a wrong removal shows even when the
// code is right. The directory tests open a handle first and then name entries through it, while
// the others go by path or by a descriptor used as a handle. Most refusals are followed by a look
// at the disk to prove that nothing changed.
struct DeleteCase {
  const char* what;
  const char* name;                                   // handed to DosDelete, below the folder
  std::function<void(const TempDir&)> make;
  APIRET expected;
  std::vector<std::string> left;                      // the folder's entries afterwards
};

TEST(DosDelete, RemovesOneFileOrLinkAndNothingElse) {
  const DeleteCase cases[] = {
      {"regular file", "f", [](const TempDir& d) { write_file(d / "f", "x"); }, NO_ERROR, {}},
      {"symbolic link, not its target", "link",
       [](const TempDir& d) {
         write_file(d / "target", "x");
         // DosDelete has to act on the link itself; following it would remove the target and leave
         // the link dangling.
         symlink((d / "target").c_str(), (d / "link").c_str());
       },
       NO_ERROR, {"target"}},
      {"dangling link", "link",
       [](const TempDir& d) { symlink((d / "gone").c_str(), (d / "link").c_str()); }, NO_ERROR, {}},
      {"link to a directory", "link",
       [](const TempDir& d) {
         mkdir((d / "sub").c_str(), 0755);
         symlink((d / "sub").c_str(), (d / "link").c_str());
       },
       NO_ERROR, {"sub"}},
      {"empty directory", "sub", [](const TempDir& d) { mkdir((d / "sub").c_str(), 0755); },
       ERROR_ACCESS_DENIED, {"sub"}},
      {"directory", "sub",
       [](const TempDir& d) {
         mkdir((d / "sub").c_str(), 0755);
         write_file(d / "sub/f", "");
       },
       ERROR_ACCESS_DENIED, {"sub"}},
      {"FIFO", "fifo", [](const TempDir& d) { mkfifo((d / "fifo").c_str(), 0644); },
       ERROR_ACCESS_DENIED, {"fifo"}},
      {"socket", "sock", [](const TempDir& d) { ASSERT_TRUE(make_socket(d / "sock")); }, ERROR_ACCESS_DENIED,
       {"sock"}},
      {"read-only file", "ro",
       [](const TempDir& d) {
         write_file(d / "ro", "");
         // Unlinking needs write permission on the folder and not on the file, so the system would
         // let this go; the refusal must come from DosDelete's own look at the mode.
         chmod((d / "ro").c_str(), 0444);
       },
       ERROR_ACCESS_DENIED, {"ro"}},
      {"wildcard, though the name exists", "f*",
       [](const TempDir& d) {
         // A file really bears the name "f*", so the error is for the pattern character and not
         // for want of a match. f1, which the pattern would also fit, must stay too.
         write_file(d / "f*", "");
         write_file(d / "f1", "");
       },
       ERROR_INVALID_NAME, {"f*", "f1"}},
      {"question mark", "f?", [](const TempDir& d) { write_file(d / "f1", ""); },
       ERROR_INVALID_NAME, {"f1"}},
      {"missing file", "nothing", [](const TempDir&) {}, ERROR_FILE_NOT_FOUND, {}},
      {"missing directory", "no/f", [](const TempDir&) {}, ERROR_PATH_NOT_FOUND, {}},
  };
  for (const auto& c : cases) {
    // A new folder for each case, since several cases use the same names and the list of what is
    // left must hold nothing from before.
    TempDir dir;
    c.make(dir);
    EXPECT_EQ(DosDelete((dir / c.name).c_str()), c.expected) << c.what;
    EXPECT_EQ(list_dir(dir.path()), c.left) << c.what;
  }
}

// Entries named through a held directory are that directory's, whatever becomes of its
// path: here the directory is renamed and another put in its place, holding the same names.
TEST(DosOpenDirectory, NamesAreResolvedInTheDirectoryHeld) {
  TempDir dir;
  mkdir((dir / "d").c_str(), 0755);
  write_file(dir / "d/f", "held");
  write_file(dir / "d/g", "held");
  HDIRECTORY held = 0;
  ASSERT_EQ(DosOpenDirectory((dir.path() + "/d\\").c_str(), &held), NO_ERROR);
  ASSERT_EQ(rename((dir / "d").c_str(), (dir / "moved").c_str()), 0);
  mkdir((dir / "other").c_str(), 0755);
  write_file(dir / "other/f", "other");
  write_file(dir / "other/g", "other");
  // The old path now leads to the other directory through a link, so a lookup that went by path
  // again would find the wrong f and g.
  ASSERT_EQ(symlink((dir / "other").c_str(), (dir / "d").c_str()), 0);

  FILESTATUS3 info;
  EXPECT_EQ(DosQueryEntryInfo(held, "f", FIL_STANDARD, &info, sizeof info), NO_ERROR);
  EXPECT_EQ(info.cbFile, 4u);   // "held", not "other"
  EXPECT_EQ(DosDeleteEntry(held, "g"), NO_ERROR);
  EXPECT_FALSE(exists(dir / "moved/g"));
  EXPECT_EQ(read_file(dir / "other/g"), "other");
  // The old path still reaches a g at this point, in the other directory. Not finding one shows
  // that the handle, not the path, is searched.
  EXPECT_EQ(DosQueryEntryInfo(held, "g", FIL_STANDARD, &info, sizeof info), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosCloseDirectory(held), NO_ERROR);
}

// One plain name only: nothing that reaches out of the directory held, no wildcard.
TEST(DosOpenDirectory, EntryNamesArePlainNames) {
  TempDir dir;
  mkdir((dir / "d").c_str(), 0755);
  mkdir((dir / "d/sub").c_str(), 0755);
  write_file(dir / "d/sub/f", "");
  write_file(dir / "outside", "");
  HDIRECTORY held = 0;
  ASSERT_EQ(DosOpenDirectory((dir / "d").c_str(), &held), NO_ERROR);
  FILESTATUS3 info;
  // Both separators are tried, since a backslash counts as a slash here and "..\\outside" would
  // climb out just as "../outside" would.
  for (const char* name : {"", ".", "..", "../outside", "..\\outside", "sub/f", "sub\\f", "f*", "?"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DosQueryEntryInfo(held, name, FIL_STANDARD, &info, sizeof info), ERROR_INVALID_NAME);
    EXPECT_EQ(DosDeleteEntry(held, name), ERROR_INVALID_NAME);
  }
  EXPECT_TRUE(exists(dir / "outside"));
  EXPECT_TRUE(exists(dir / "d/sub/f"));
  // "sub" passes as a plain name, so this refusal is of another kind: the entry is a directory,
  // which is not deleted through this call.
  EXPECT_EQ(DosDeleteEntry(held, "sub"), ERROR_ACCESS_DENIED);
  DosCloseDirectory(held);

  write_file(dir / "file", "");
  // What exists but is no directory gives "path not found", while a last component that is absent
  // gives "file not found". A wildcard is refused for the name alone.
  EXPECT_EQ(DosOpenDirectory((dir / "file").c_str(), &held), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosOpenDirectory((dir / "d*").c_str(), &held), ERROR_INVALID_NAME);
  EXPECT_EQ(DosOpenDirectory((dir / "missing").c_str(), &held), ERROR_FILE_NOT_FOUND);
}

TEST(DosDelete, TakesBackslashesAndRefusesADrive) {
  TempDir dir;
  write_file(dir / "f", "");
  std::string path = dir / "f";
  for (auto& c : path)
    if (c == '/') c = '\\';
  // The same path is tried with a drive and then without. The first must leave the file in place,
  // which the second then removes, so the drive alone makes the difference.
  EXPECT_EQ(DosDelete(("C:" + path).c_str()), ERROR_INVALID_DRIVE);
  EXPECT_TRUE(exists(dir / "f"));
  EXPECT_EQ(DosDelete(path.c_str()), NO_ERROR);
  EXPECT_FALSE(exists(dir / "f"));
}

// Opens an existing file and never creates one. The action that DosOpen reports is dropped, as the
// callers need just the return code and the handle.
APIRET open_for_reading(const std::string& path, HFILE* handle) {
  ULONG action = 0;
  return DosOpen(path.c_str(), handle, &action, 0, 0,
                 OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                 OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
}

TEST(DosOpen, ReadsAFileToItsEnd) {
  TempDir dir;
  // Carriage returns and the closing 0x1A, the DOS end-of-file mark, must come through as plain
  // bytes. The 11 bytes don't fit the 4-byte buffer, so it takes several reads to collect them.
  const std::string content = "one\r\ntwo\r\n\x1a";
  write_file(dir / "list", content);
  HFILE handle = 0;
  ASSERT_EQ(open_for_reading(dir / "list", &handle), NO_ERROR);
  std::string got;
  char buffer[4];
  ULONG actual = 0;
  // The end of the file is a successful read of no bytes, not an error.
  do {
    ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR);
    got.append(buffer, actual);
  } while (actual != 0);
  EXPECT_EQ(got, content);
  EXPECT_EQ(DosClose(handle), NO_ERROR);
  EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), ERROR_INVALID_HANDLE);
}

TEST(DosOpen, OpensOnlyAnExistingRegularFileForReading) {
  TempDir dir;
  write_file(dir / "f", "x");
  mkdir((dir / "sub").c_str(), 0755);
  mkfifo((dir / "fifo").c_str(), 0644);   // must not wait for a writer
  HFILE handle = 0;
  EXPECT_EQ(open_for_reading(dir / "missing", &handle), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open_for_reading(dir / "sub", &handle), ERROR_ACCESS_DENIED);
  EXPECT_EQ(open_for_reading(dir / "fifo", &handle), ERROR_ACCESS_DENIED);
  EXPECT_EQ(open_for_reading("C:\\f", &handle), ERROR_INVALID_DRIVE);
  ULONG action = 0;
  EXPECT_EQ(DosOpen((dir / "f").c_str(), &handle, &action, 0, 0, 0x0012, OPEN_ACCESS_READONLY,
                    nullptr),
            ERROR_INVALID_PARAMETER);   // replace or create: not ours to do
  EXPECT_EQ(DosOpen((dir / "f").c_str(), &handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    0x0002, nullptr),
            ERROR_INVALID_PARAMETER);   // read-write
  // The refused opens must not have emptied or replaced the file.
  EXPECT_EQ(read_file(dir / "f"), "x");
}

// A file that someone else may rewrite while it is read is no file to read a listing from:
// one reached through a link, one with a second name, one that another user owns.
TEST(DosOpen, OpensOnlyTheProcesssOwnFileWithOneName) {
  TempDir dir;
  write_file(dir / "own", "x");
  write_file(dir / "linked", "x");
  // A hard link gives the file a second name, so "linked" is refused although its owner and mode
  // are the same as those of "own".
  ASSERT_EQ(link((dir / "linked").c_str(), (dir / "second name").c_str()), 0);
  ASSERT_EQ(symlink((dir / "own").c_str(), (dir / "symlink").c_str()), 0);
  HFILE handle = 0;
  EXPECT_EQ(open_for_reading(dir / "own", &handle), NO_ERROR);
  DosClose(handle);
  EXPECT_EQ(open_for_reading(dir / "linked", &handle), ERROR_ACCESS_DENIED);
  EXPECT_EQ(open_for_reading(dir / "symlink", &handle), ERROR_ACCESS_DENIED);
  // The checks above need no privilege and have run by now; only the foreign owner is left out.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  write_file(dir / "theirs", "x");
  ASSERT_EQ(chown((dir / "theirs").c_str(), 65534, 65534), 0);
  // Root could read this file whatever its mode, so the refusal can only come from comparing
  // owners.
  EXPECT_EQ(open_for_reading(dir / "theirs", &handle), ERROR_ACCESS_DENIED);
}

// Much more than a pipe holds at once.
TEST(DosWrite, WritesAllOfALargeBuffer) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string data(1 << 20, 'q');
  std::string received;
  // The reader has to run beside the write: with nobody emptying the pipe, a blocking write of 1
  // << 20 = 1048576 bytes would wait for ever once the pipe was full.
  std::thread reader([&] {
    char buffer[65536];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<size_t>(n));
  });
  ULONG actual = 0;
  EXPECT_EQ(DosWrite(static_cast<HFILE>(ends[1]), data.data(), static_cast<ULONG>(data.size()),
                     &actual),
            NO_ERROR);
  EXPECT_EQ(actual, data.size());
  // Closing the write end is what gives the reader its end of file. Joining first would hang, as
  // its read would go on waiting.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received, data);
}

// A terminal is the console; /dev/null is NUL; a file, a pipe and a socket are told apart.
TEST(DosQueryHType, TellsTheConsoleAndNulFromOtherHandles) {
  TempDir dir;
  write_file(dir / "f", "x");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  int terminal = -1, terminal_side = -1;
  ASSERT_EQ(openpty(&terminal, &terminal_side, nullptr, nullptr, nullptr), 0);
  struct Case {
    const char* what;
    int fd;
    ULONG type, attribute;
  } cases[] = {
      {"a terminal", terminal_side, HANDTYPE_DEVICE, DEVATTR_CONSOLE_IN | DEVATTR_CONSOLE_OUT},
      {"/dev/null", open("/dev/null", O_WRONLY), HANDTYPE_DEVICE, DEVATTR_NUL},
      {"a file", open((dir / "f").c_str(), O_RDONLY), HANDTYPE_FILE, 0},
      {"a pipe", pipe_ends[1], HANDTYPE_PIPE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither 99 is an expected value, so an output that the call leaves unset fails the
    // comparison.
    ULONG type = 99, attribute = 99;
    ASSERT_EQ(DosQueryHType(static_cast<HFILE>(c.fd), &type, &attribute), NO_ERROR);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(attribute, c.attribute);
    close(c.fd);
  }
  close(terminal);
  close(pipe_ends[0]);
  ULONG type, attribute;
  // The descriptor was closed just above and nothing has been opened since, so its number names no
  // open handle.
  EXPECT_EQ(DosQueryHType(static_cast<HFILE>(pipe_ends[0]), &type, &attribute), ERROR_INVALID_HANDLE);
}

}  // namespace
