// DosExecPgm with real children: shell scripts and a probe that reports its arguments.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "os2.h"

namespace {

// Runs real children through DosExecPgm and checks the return code, how the child ended, and the
// name reported on failure. A test builds a program with script, or takes the argument probe, and
// hands it to start, which makes one synchronous call and gathers its three outputs in a Started.
// What the probe was given comes back through a file, which lines_of splits for comparison.
struct Started {
  APIRET rc;
  RESULTCODES result;
  std::string fail_name;
};

// args as OS/2 lays it out: program name, NUL, argument string, NUL, NUL.
std::string argument_block(const std::string& name, const std::string& arguments) {
  // The NULs are added as characters, since a "\0" literal would append nothing. "p" and "/c" give
  // the six bytes p, NUL, /, c, NUL, NUL.
  return name + '\0' + arguments + '\0' + '\0';
}

// Empty args stand for a block with the program's own name and no arguments. fail_name_size may be
// smaller than the local buffer but must not exceed its 260 bytes.
Started start(const std::string& program, const std::string& args = "",
              const char* env = nullptr, long fail_name_size = 260) {
  Started started = {};
  char fail_name[260] = "untouched";
  const std::string block = args.empty() ? argument_block(program, "") : args;
  started.rc = DosExecPgm(fail_name, static_cast<LONG>(fail_name_size), EXEC_SYNC, block.data(),
                          env, &started.result, program.c_str());
  started.fail_name = fail_name;
  return started;
}

// chmod follows the write so that the mode is exactly the one asked for, whatever the umask.
// Passing 0644 makes a script that exists but may not be run.
std::string script(const TempDir& dir, const std::string& name, const std::string& body,
                   mode_t mode = 0755) {
  const std::string path = dir / name;
  write_file(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), mode);
  return path;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  // Each line ends at its newline, and text after the last one is dropped: "a\nb" gives just "a",
  // and an empty text gives no lines.
  for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  return lines;
}

TEST(DosExecPgm, GivesTheExitCodeOfANormalEnd) {
  TempDir dir;
  for (int code : {0, 7, 255}) {
    const Started started = start(script(dir, "exit" + std::to_string(code), "exit " + std::to_string(code)));
    EXPECT_EQ(started.rc, NO_ERROR);
    EXPECT_EQ(started.result.codeTerminate, TC_EXIT);
    EXPECT_EQ(started.result.codeResult, static_cast<ULONG>(code));
  }
}

// The call itself still succeeds, for the child did start; only codeTerminate tells a kill from a
// trap.
TEST(DosExecPgm, AChildEndedByASignalIsNoNormalEnd) {
  TempDir dir;
  struct {
    const char* signal_name;
    ULONG expected;
  } cases[] = {{"KILL", TC_KILLPROCESS}, {"TERM", TC_KILLPROCESS}, {"SEGV", TC_TRAP}};
  for (const auto& c : cases) {
    // $$ is the shell's own process number, so the direct child is the one that the signal ends.
    const Started started = start(script(dir, c.signal_name, std::string("kill -") + c.signal_name + " $$"));
    EXPECT_EQ(started.rc, NO_ERROR) << c.signal_name;
    EXPECT_EQ(started.result.codeTerminate, c.expected) << c.signal_name;
  }
}

// The argument string splits at its first blank only, as "/c" and the command after it.
TEST(DosExecPgm, SplitsTheArgumentStringOnce) {
  TempDir dir;
  const std::string out = dir / "argv";
  // One NUL ends the entry and the second ends the block.
  const std::string env = "ARGV_OUT=" + out + '\0' + '\0';
  struct {
    std::string name, arguments;
    std::vector<std::string> argv;
  } cases[] = {
      {"cmd.exe", "/c DIR /b X > F", {"cmd.exe", "/c", "DIR /b X > F"}},
      {"C:\\OS2\\CMD.EXE", "/c DIR /b \"a b\\*\" > F", {"C:\\OS2\\CMD.EXE", "/c", "DIR /b \"a b\\*\" > F"}},
      {"p", "/c  two blanks ", {"p", "/c", " two blanks "}},
      {"p", "/c ", {"p", "/c"}},
      {"p", "/c", {"p", "/c"}},
      {"p", "", {"p"}},
  };
  for (const auto& c : cases) {
    const Started started = start(ARGV_PROBE_PATH, argument_block(c.name, c.arguments), env.data());
    ASSERT_EQ(started.rc, NO_ERROR) << c.arguments;
    EXPECT_EQ(started.result.codeResult, 0u) << c.arguments;
    // The probe truncates its file at each start, so no lines of an earlier case linger. In "/c
    // two blanks " the first blank separates and the second stays, giving " two blanks "; "/c "
    // yields no empty third element.
    EXPECT_EQ(lines_of(read_file(out)), c.argv) << c.arguments;
  }
}

TEST(DosExecPgm, PassesTheCallersEnvironmentOn) {
  TempDir dir;
  const std::string out = dir / "argv";
  setenv("ARGV_OUT", out.c_str(), 1);
  setenv("EXIT_WITH", "42", 1);
  const Started started = start(ARGV_PROBE_PATH, argument_block("x", "/c y"));
  // Unset straight after the call, so that later tests in this process don't inherit them.
  unsetenv("ARGV_OUT");
  unsetenv("EXIT_WITH");
  EXPECT_EQ(started.rc, NO_ERROR);
  EXPECT_EQ(started.result.codeResult, 42u);
  EXPECT_EQ(lines_of(read_file(out)), (std::vector<std::string>{"x", "/c", "y"}));
}

TEST(DosExecPgm, AProgramThatCannotStartFailsWithItsName) {
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0755);
  const std::string garbage = dir / "garbage";
  // The mode allows execution, so the refusal has to come from the content, which is neither a
  // script with an interpreter line nor a binary.
  write_file(garbage, std::string("\x01\x02\x03 not a program\n"));
  chmod(garbage.c_str(), 0755);
  struct {
    std::string program;
    APIRET expected;
  } cases[] = {
      {dir / "missing", ERROR_FILE_NOT_FOUND},
      {dir / "nodir/missing", ERROR_PATH_NOT_FOUND},
      {script(dir, "plain", "exit 0", 0644), ERROR_ACCESS_DENIED},
      {dir / "sub", ERROR_ACCESS_DENIED},
      {garbage, ERROR_BAD_FORMAT},
  };
  for (const auto& c : cases) {
    const Started started = start(c.program);
    EXPECT_EQ(started.rc, c.expected) << c.program;
    EXPECT_EQ(started.fail_name, c.program);
  }
  // A size of 5 leaves room for four characters and the closing NUL, so the name comes back cut
  // short.
  EXPECT_EQ(start(dir / "missing", "", nullptr, 5).fail_name, dir.path().substr(0, 4));
}

}  // namespace
