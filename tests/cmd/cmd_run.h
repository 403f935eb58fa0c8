// Running the built cmd in a test's directory, and what its runs should look like.
#ifndef TESTS_CMD_CMD_RUN_H
#define TESTS_CMD_CMD_RUN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "run.h"

inline RunResult run_cmd(const std::string& cwd, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = cwd;
  options.timeout_seconds = 10;
  return run_program(CMD_PATH, args, options);
}

// The way the tools start it: the listing command as one argument after /c.
inline RunResult run_listing(const std::string& cwd, const std::string& command) {
  return run_cmd(cwd, {"/c", command});
}

// A listing file's expected bytes: each name followed by CR LF.
inline std::string listing_of(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + "\r\n";
  return text;
}

inline void expect_success(const RunResult& run) {
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// A refusal: exit status 1, nothing on standard output, one line on standard error.
inline void expect_refusal(const RunResult& run) {
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

#endif
