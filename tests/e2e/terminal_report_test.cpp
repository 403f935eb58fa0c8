// The tools' whole output on a terminal against the same run's output in a file. Only what
// comes from outside (names, paths) is shown by the terminal rule; the program's own texts
// (the dates with their line ends, the counts, the banners) reach a terminal byte for byte
// as they reach a file. The tree's names hold a raw CSI byte, no part of a UTF-8 sequence,
// which a terminal gets as one '?': its text is the file's text with that byte as '?', the
// columns unmoved.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "tool_run.h"
#include "tool_texts.h"

namespace {

constexpr time_t day = 86400;
constexpr char csi = '\x9b';
const std::string listed_name = std::string("X") + csi + "2J.TXT";
// Longer than an 8.3 name, and longer than the checker's column: both tools take it whole.
const std::string long_name = std::string("Y") + csi + "LONGTAIL.TXT";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What a file receives, as a terminal must receive it (the pseudo-terminal's CR LF aside).
std::string as_terminal_shows(std::string file_text) {
  std::replace(file_text.begin(), file_text.end(), csi, '?');
  return file_text;
}

bool keeps_birth_times(const std::string& path) {
  struct statx info;
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) == 0 &&
         (info.stx_mask & STATX_BTIME) != 0;
}

class TerminalReport : public ::testing::Test {
 protected:
  TerminalReport() {
    std::filesystem::create_directory(d);
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0", "LC_ALL=C.UTF-8"};
    options.unset_env = {"COMSPEC"};
  }

  // Five files whose three stamps all differ (born now, read 60 days ago, written 90 days
  // ago: old for a 30-day cut-off; four entries and a page pause in the checker's report),
  // and one new file.
  void add_tree() {
    const time_t now = time(nullptr);
    for (const auto& name : {std::string("A.TXT"), std::string("B.TXT"), std::string("C.TXT"),
                             listed_name, long_name}) {
      write_file(d + "/" + name, name);
      set_times(d + "/" + name, now - 60 * day, now - 90 * day);
    }
    write_file(d + "/NEW.TXT", "new");
  }

  // The program on a pseudo-terminal, its standard output the terminal or the file named
  // out, a key pressed at each of key_prompts prompts; what standard output received, the
  // terminal's CR LF turned back into LF.
  std::string output_of(const std::string& program, const std::vector<std::string>& args,
                        int key_prompts, const std::string& out = "") {
    PtyRun run(program, args, options, out);
    const auto received = [&] { return out.empty() ? run.screen() : read_file(out); };
    for (int prompt = 1; prompt <= key_prompts; ++prompt) {
      for (int tries = 0; tries < 200 && prompts_in(received()) < prompt; ++tries)
        run.stays_waiting(0.05);
      EXPECT_EQ(prompts_in(received()), prompt) << received();
      run.stays_waiting(0.2);   // the key read has set its terminal mode: no echo
      run.type("x");
    }
    EXPECT_EQ(run.finish(), 0);
    if (!out.empty()) {
      EXPECT_EQ(run.screen(), "") << "nothing on standard error";
      return read_file(out);
    }
    return replaced(run.screen(), "\r\n", "\n");
  }

  static int prompts_in(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find("Press any key"); at != std::string::npos;
         at = text.find("Press any key", at + 1))
      ++count;
    return count;
  }

  // The terminal's text is the file's text with the names shown by the rule.
  void expect_terminal_gets_the_files_text(const std::string& program,
                                           const std::vector<std::string>& args,
                                           int key_prompts = 0) {
    const std::string in_file = output_of(program, args, key_prompts, dir / "out.txt");
    const std::string on_terminal = output_of(program, args, key_prompts);
    EXPECT_EQ(on_terminal, as_terminal_shows(in_file));
    EXPECT_EQ(on_terminal.find(csi), std::string::npos);
  }

  TempDir dir;
  const std::string d = dir / "d";
  RunOptions options;
};

TEST_F(TerminalReport, CheckersReportIsTheFilesReportApartFromTheNames) {
  write_file(d + "/PROBE", "");
  if (!keeps_birth_times(d + "/PROBE")) GTEST_SKIP() << "this file system keeps no birth time";
  std::filesystem::remove(d + "/PROBE");
  add_tree();
  const std::string report = output_of(datechk2, {d, "*"}, 2, dir / "report.txt");
  EXPECT_NE(report.find("Filespec:  " + listed_name + "                      \n"),
            std::string::npos) << report;
  EXPECT_NE(report.find("\n\n\nPress any key to continue ... \nFilespec:  " + long_name +
                        "                \n"),
            std::string::npos) << report;
  expect_terminal_gets_the_files_text(datechk2, {d, "*"}, 2);
}

TEST_F(TerminalReport, CleanersPreviewIsTheFilesPreviewApartFromTheNames) {
  add_tree();
  expect_terminal_gets_the_files_text(purgeold2, {"--dry-run", d, "*", "30"});
  const std::string preview = output_of(purgeold2, {"--dry-run", d, "*", "30"}, 0, dir / "out.txt");
  EXPECT_NE(preview.find("Would delete \"" + d + "/" + listed_name + "\"\nWould delete \"" + d +
                         "/" + long_name + "\"\n"),
            std::string::npos) << preview;
  EXPECT_NE(preview.find(summary(6, 6, 5)), std::string::npos) << preview;
  EXPECT_EQ(list_dir(d).size(), 6u) << "a preview deletes nothing";
}

TEST_F(TerminalReport, HelpAndVersionAreTheFilesText) {
  for (const std::string& program : {datechk2, purgeold2}) {
    for (const char* request : {"--help", "--version"}) {
      SCOPED_TRACE(program + " " + request);
      expect_terminal_gets_the_files_text(program, {request});
    }
  }
}

}  // namespace
