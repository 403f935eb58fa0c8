// Which command lines cmd takes and which it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cmd_run.h"

namespace {

// The output path is the one the test opens, so it has forward slashes even where the command line
// wrote a backslash, as in sub\OUT and sub/OUT.
struct Accepted {
  std::vector<std::string> args;
  const char* output;
};

// The forms vary letter case, separators, blanks, quotes and the way the words are spread over
// arguments. All must give the same listing, one.doc alone: a name is listed without its
// directory, so sub\*.doc gives one.doc and not sub\one.doc.
const Accepted accepted_forms[] = {
    {{"/c", "DIR /b *.doc > OUT"}, "OUT"},
    {{"/C", "dir /B *.DOC > OUT"}, "OUT"},
    {{"/c", "Dir /b sub\\*.doc > OUT"}, "OUT"},
    {{"/c", "DIR /b sub/*.doc > OUT"}, "OUT"},
    {{"/c", "DIR", "/b", "*.doc", ">", "OUT"}, "OUT"},
    {{"/c", "DIR /b", "*.doc > OUT"}, "OUT"},
    {{"/c DIR /b *.doc > OUT"}, "OUT"},
    {{"/c", "  DIR   /b\t*.doc  >  OUT  "}, "OUT"},
    {{"/c", "DIR /b \"*.doc\" > OUT"}, "OUT"},
    {{"/c", "DIR /b *.doc > \"OUT\""}, "OUT"},
    {{"/c", "DIR /b *.doc > sub\\OUT"}, "sub/OUT"},
};

TEST(Command, AcceptedForms) {
  for (const auto& form : accepted_forms) {
    // A new directory for each form keeps a listing written by an earlier form from passing for
    // this one's.
    TempDir dir;
    write_file(dir / "one.doc", "");
    mkdir((dir / "sub").c_str(), 0755);
    write_file(dir / "sub/one.doc", "");
    std::string shown;
    for (const auto& arg : form.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);

    expect_success(run_cmd(dir.path(), form.args));
    EXPECT_EQ(read_file(dir / form.output), listing_of({"one.doc"}));
  }
}

// Quotes matter here in both directions: a quoted ">" is no redirection, while the unquoted blank
// in my docs\*.doc splits the specification into two words.
const std::vector<std::string> refused_forms[] = {
    {},
    {"/c"},
    {"DIR /b *.doc > OUT"},
    {"/k", "DIR /b *.doc > OUT"},
    {"/c", "DIR *.doc > OUT"},
    {"/c", "DIR /b /s *.doc > OUT"},
    {"/c", "DIR /bx *.doc > OUT"},
    {"/c", "DIRX /b *.doc > OUT"},
    {"/c", "DEL /b *.doc > OUT"},
    {"/c", "DIR /b *.doc"},
    {"/c", "DIR /b > OUT"},
    {"/c", "DIR /b *.doc >> OUT"},
    {"/c", "DIR /b *.doc>OUT"},
    {"/c", "DIR /b *.doc > OUT MORE"},
    {"/c", "DIR /b *.doc > OUT & DEL *.doc"},
    {"/c", "DIR /b *.doc | sort > OUT"},
    {"/c", "DIR /b < *.doc > OUT"},
    {"/c", "DIR /b *.doc \">\" OUT"},
    {"/c", "DIR /b \"*.doc > OUT"},
    {"/c", "DIR /b \"\" > OUT"},
    {"/c", "DIR /b a\"b > OUT"},
    {"/c", "DIR /b \"my\"docs > OUT"},
    {"/c", "DIR /b C:\\DOCS\\*.doc > OUT"},
    {"/c", "DIR /b c:*.doc > OUT"},
    {"/c", "DIR /b *.doc > C:OUT"},
    {"/c", "DIR /b my docs\\*.doc > OUT"},
};

TEST(Command, RefusedFormsCreateNothing) {
  for (const auto& args : refused_forms) {
    TempDir dir;
    write_file(dir / "one.doc", "");
    std::string shown;
    for (const auto& arg : args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);

    // The exit status alone would not show a listing file created before the command line was
    // found wrong, so the directory must still hold just one.doc.
    expect_refusal(run_cmd(dir.path(), args));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"one.doc"});
  }
}

}  // namespace
