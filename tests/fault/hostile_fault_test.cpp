// Hostile input: arguments full of what a shell would act on, and listings that name
// something other than the listed directory's own matching files. Only a listing ever
// runs, and a deletion only ever takes an old matching file of the listed directory.
#include <string>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

using namespace std::string_literals;

class HostileArguments : public FaultTest {
 protected:
  void SetUp() override {
    for (const char* name : {"OLD.TMP", "%PATH%", "^", "a b"}) add_old(name);
    for (const char* folder : {"d;touch PWN", "$(touch PWN)"}) {
      std::filesystem::create_directory(dir / folder);
      add_file(dir / folder + "/IN.TMP", long_ago);
    }
  }
};

struct ArgumentCase {
  std::string pathspec, pattern;
  std::string command;                // as the interpreter receives it
  bool runs;                          // false: the screen refuses it, or cmd does
  std::vector<std::string> deleted;   // relative to the current directory
};

const std::vector<ArgumentCase> argument_cases = {
    {"d", "\"", "DIR /b d\\\" > __OLDWRK.DOC", false, {}},
    {"d", "\"*\"", "DIR /b d\\\"*\" > __OLDWRK.DOC", false, {}},
    {"d", "*\" \"*", "DIR /b \"d\\*\" \"*\" > __OLDWRK.DOC", false, {}},
    {"d", "%PATH%", "DIR /b d\\%PATH% > __OLDWRK.DOC", true, {"d/%PATH%"}},
    {"d", "^", "DIR /b d\\^ > __OLDWRK.DOC", true, {"d/^"}},
    {"d", "^&touch PWN", "DIR /b \"d\\^&touch PWN\" > __OLDWRK.DOC", false, {}},
    {"d", "*;touch PWN", "DIR /b \"d\\*;touch PWN\" > __OLDWRK.DOC", true, {}},
    {"d", "$(touch PWN)", "DIR /b \"d\\$(touch PWN)\" > __OLDWRK.DOC", true, {}},
    {"d", "`touch PWN`", "DIR /b \"d\\`touch PWN`\" > __OLDWRK.DOC", true, {}},
    {"d", "'*'", "DIR /b d\\'*' > __OLDWRK.DOC", true, {}},
    {"d", "*\ntouch PWN", "DIR /b \"d\\*\ntouch PWN\" > __OLDWRK.DOC", true, {}},
    {"d", "*\n", "DIR /b d\\*\n > __OLDWRK.DOC", true, {}},
    {"d", "a b", "DIR /b \"d\\a b\" > __OLDWRK.DOC", true, {"d/a b"}},
    {"d;touch PWN", "*", "DIR /b \"d;touch PWN\\*\" > __OLDWRK.DOC", true, {"d;touch PWN/IN.TMP"}},
    {"$(touch PWN)", "*", "DIR /b \"$(touch PWN)\\*\" > __OLDWRK.DOC", true, {"$(touch PWN)/IN.TMP"}},
    {"`touch PWN`", "*", "DIR /b \"`touch PWN`\\*\" > __OLDWRK.DOC", false, {}},
    {"d\n", "*", "DIR /b d\n\\* > __OLDWRK.DOC", false, {}},
    {"%CD%", "*", "DIR /b %CD%\\* > __OLDWRK.DOC", false, {}},
};

// With our cmd: nothing appears anywhere, and exactly the named files go.
TEST_F(HostileArguments, OnlyAListingRunsAndOnlyItsFilesGo) {
  for (const auto& c : argument_cases) {
    SCOPED_TRACE("pathspec [" + c.pathspec + "] pattern [" + c.pattern + "]");
    std::set<std::string> expected = everything_under(dir.path());
    for (const auto& gone : c.deleted) expected.erase(gone);
    const long count = static_cast<long>(c.deleted.size());
    RunResult r = run_program(purgeold2, {c.pathspec, c.pattern, "30"}, options);
    EXPECT_EQ(r.out, (c.runs ? "" : cleaner_failure(c.command)) + summary(count, count, count));
    EXPECT_EQ(r.exit_status, c.runs ? 0 : 1);
    EXPECT_EQ(everything_under(dir.path()), expected);
  }
  for (const char* pattern : {"$(touch PWNED)", "`touch PWNED`", "*;touch PWNED", "%PATH%|x"}) {
    SCOPED_TRACE(pattern);
    const std::set<std::string> before = everything_under(dir.path());
    RunResult r = run_program(datechk2, {"d", pattern}, options);
    const std::string failure = "Error opening \"DIR /b d\\" + std::string(pattern) + " > __LSTWRK.DOC\"\n";
    EXPECT_EQ(r.out, (std::string(pattern).find('|') != std::string::npos ? failure : "") +
                         no_discrepancies + system_line());
    EXPECT_EQ(everything_under(dir.path()), before);
  }
}

// The interpreter is started once, with "/c" and the listing command as one argument,
// and not at all when the screen refuses the command.
TEST_F(HostileArguments, InterpreterGetsTheListingCommandAsOneArgument) {
  TempDir recorder;
  const std::string comspec = write_fake_interpreter(recorder);
  options.unset_env.clear();
  options.set_env.push_back("COMSPEC=" + comspec);
  for (const auto& c : argument_cases) {
    SCOPED_TRACE("pathspec [" + c.pathspec + "] pattern [" + c.pattern + "]");
    std::filesystem::remove(recorder / "args");
    run_program(purgeold2, {c.pathspec, c.pattern, "30"}, options);
    const bool screened = (c.pathspec + c.pattern).find_first_of("&|<>") != std::string::npos;
    if (screened)
      EXPECT_FALSE(exists(recorder / "args"));
    else
      EXPECT_EQ(read_file(recorder / "args"), comspec + "\n/c\n" + c.command + "\n");
  }
}

// A pattern with a directory part would list another directory's names: the cleaner
// refuses it before anything is listed, and nothing goes, there or beside it.
TEST_F(HostileArguments, PatternWithADirectoryPartDeletesNothingBesideIt) {
  std::filesystem::create_directory(in_d("SUB"));
  add_old("SUB/IN.TMP");
  add_old("IN.TMP");
  for (const char* pattern : {"SUB\\*.TMP", "SUB/*.TMP"}) {
    SCOPED_TRACE(pattern);
    RunResult r = clean(pattern);
    EXPECT_EQ(r.out, cleaner_banner);
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_TRUE(exists(in_d("IN.TMP")));
    EXPECT_TRUE(exists(in_d("SUB/IN.TMP")));
  }
}

// The names a listing gives are checked against the pattern as DIR matched them: "*"
// lists, and cleans, every name, whatever it holds.
TEST_F(FaultTest, EveryNameThatDirListsIsTakenAsListed) {
  for (const char* name : {"A", "B.TMP", "C.D.E", "%PATH%", "a b"}) add_old(name);
  add_new("NEW");
  RunResult r = clean("*");
  EXPECT_EQ(r.out, summary(6, 6, 5));
  EXPECT_EQ(left(), std::vector<std::string>{"NEW"});
}

// Listings that no DIR of ours writes but another writer of the shared listing file
// might: each names a file the rules keep, which must stay.
TEST_F(FaultTest, HostileListingsDeleteOnlyOldMatchingFilesOfTheDirectory) {
  struct Case {
    const char* what;
    std::string listing;
    std::vector<std::string> refused;   // entry names that get an error line
    std::string kept;                   // relative to the current directory
  } cases[] = {
      {"a NUL byte inside a name", "KEEP\0.TMP\r\n"s, {"KEEP"}, "d/KEEP"},
      {"a name that the pattern does not match", "KEEP.LOG\r\n", {"KEEP.LOG"}, "d/KEEP.LOG"},
      {"a name reaching out of the directory", "..\\OUT.TMP\r\n../OUT.TMP\r\n",
       {"..\\OUT.TMP", "../OUT.TMP"}, "OUT.TMP"},
      {"a name reaching into a subdirectory", "SUB\\IN.TMP\r\nSUB/IN.TMP\r\n",
       {"SUB\\IN.TMP", "SUB/IN.TMP"}, "d/SUB/IN.TMP"},
  };
  std::filesystem::create_directory(in_d("SUB"));
  for (const char* kept : {"d/KEEP", "d/KEEP.LOG", "OUT.TMP", "d/SUB/IN.TMP"})
    add_file(dir / kept, long_ago);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    add_old("OLD.TMP");
    use_interpreter(c.listing + "OLD.TMP\r\n");
    std::string expected;
    for (const auto& name : c.refused) expected += error_line(name);
    const long requested = static_cast<long>(c.refused.size()) + 1;
    RunResult r = clean("*.TMP");
    EXPECT_EQ(r.out, expected + summary(requested, 1, 1));
    EXPECT_TRUE(exists(dir / c.kept));
    EXPECT_FALSE(exists(in_d("OLD.TMP")));
  }
}

}  // namespace

namespace {

// A pathspec that names no directory the tool can hold: whatever the interpreter lists,
// no entry is read or deleted, in either tool.
TEST_F(FaultTest, PathspecThatCannotBeHeldReadsAndDeletesNothing) {
  add_old("OLD.TMP");
  write_file(dir / "plain", "a file, no directory");
  use_interpreter("OLD.TMP\r\n");
  for (const std::string pathspec : {"plain", "missing", "d*"}) {
    SCOPED_TRACE(pathspec);
    RunResult r = run_tool(purgeold2, {pathspec, "*.TMP", "30"});
    EXPECT_EQ(r.out, "\a\aError accessing \"" + pathspec + "\\OLD.TMP\"\n" + summary(1, 0, 0));
    RunResult c = run_tool(datechk2, {pathspec, "*.TMP"});
    EXPECT_EQ(c.out, "Cannot access information ...\n" + no_discrepancies + system_line());
  }
  EXPECT_TRUE(exists(in_d("OLD.TMP")));
}

}  // namespace
