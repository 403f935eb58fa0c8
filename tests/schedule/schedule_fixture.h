// What the schedule's tests share: a configuration in a folder of the test's own with the
// trees to clean beside it, and a copy of the runner whose purgeold2 is the stand-in.
#ifndef TESTS_SCHEDULE_SCHEDULE_FIXTURE_H
#define TESTS_SCHEDULE_SCHEDULE_FIXTURE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "run.h"

inline const std::string runner = RUNNER_PATH;
inline const std::string cleaner_probe = CLEANER_PROBE_PATH;

inline const time_t now = time(nullptr);
inline const time_t old_stamp = now - 40 * 86400;
inline const time_t new_stamp = now - 3600;

inline std::string mode_of(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return text;
}

// A configuration folder etc/ holding purge.conf (0644) and purge.d/, a work directory
// that is not there yet, and the trees to clean, all in one temporary folder.
class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir(etc().c_str(), 0755);
    chmod(etc().c_str(), 0755);
    mkdir(drop_ins().c_str(), 0755);
    chmod(drop_ins().c_str(), 0755);
  }

  std::string etc() const { return root / "etc"; }
  std::string conf() const { return etc() + "/purge.conf"; }
  std::string drop_ins() const { return etc() + "/purge.d"; }
  std::string work() const { return root / "work"; }

  // How the runner names line number of file at the start of each line it writes of it.
  static std::string at(const std::string& file, int number) {
    return file + ":" + std::to_string(number) + ": ";
  }

  void write_conf(const std::string& path, const std::string& text) {
    write_file(path, text);
    chmod(path.c_str(), 0644);
  }

  // A directory of the tree, with files: name and whether it is old.
  std::string tree(const std::string& name, const std::vector<std::pair<std::string, bool>>& files) {
    const std::string dir = root / name;
    mkdir(dir.c_str(), 0755);
    for (const auto& [file, old] : files) add_file(dir + "/" + file, old ? old_stamp : new_stamp);
    return dir;
  }

  RunResult run(const std::vector<std::string>& extra = {}, RunOptions options = {}) {
    std::vector<std::string> args = {"--config", conf(), "--work-dir", work()};
    args.insert(args.end(), extra.begin(), extra.end());
    options.unset_env.push_back("DIRKEEP_PREVIEW");
    return run_program(runner, args, options);
  }

  // A line of the configuration and why the runner refuses it (empty: a valid line).
  struct ConfLine {
    std::string line;
    std::string what;
  };
  // Writes lines as conf() and returns the refusals the runner gives for them, each named
  // by its line, in order.
  std::string write_conf_lines(const std::vector<ConfLine>& lines) {
    std::string text, refusals;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i].line + "\n";
      if (!lines[i].what.empty())
        refusals += conf() + ":" + std::to_string(i + 1) + ": " + lines[i].what + "\n";
    }
    write_conf(conf(), text);
    return refusals;
  }

  // Checks a run over one line whose directory holds the old file old_file: with why empty
  // it ran and the file is gone; else the runner refused it for refused_path with why,
  // cleaned nothing and the file stays.
  static void expect_cleaned_or_refused(const RunResult& result, const std::string& old_file,
                                        const std::string& refused_path, const std::string& why) {
    if (why.empty()) {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_FALSE(exists(old_file));
    } else {
      EXPECT_EQ(result.err,
                "dirkeep-purge: " + refused_path + ": " + why + "\ndirkeep-purge: nothing was cleaned\n");
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_TRUE(exists(old_file));
    }
  }

  TempDir root;
};

// A copy of the runner with the stand-in as the purgeold2 beside it, as an install lays
// them out: sbin/dirkeep-purge and bin/purgeold2.
class StandIn : public Schedule {
 protected:
  void SetUp() override {
    Schedule::SetUp();
    for (const char* folder : {"sbin", "bin", "fakebin"}) mkdir((root / folder).c_str(), 0755);
    std::filesystem::copy_file(runner, copied_runner());
    std::filesystem::copy_file(cleaner_probe, root / "bin/purgeold2");
    write_file(root / "fakebin/purgeold2", "#!/bin/sh\necho taken from PATH\n");
    chmod((root / "fakebin/purgeold2").c_str(), 0755);
  }
  std::string copied_runner() const { return root / "sbin/dirkeep-purge"; }
};

#endif
