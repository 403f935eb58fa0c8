// Files that change between the listing and the pass, and two cleaners that share one
// current directory and so one listing file: whatever happens, nothing that the rules
// keep is deleted, and a link is deleted as itself, never its target.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "fault.h"

namespace {

using ChangeFault = FaultTest;

TEST_F(ChangeFault, FilesReplacedAfterTheListingAreJudgedAsTheyAreThen) {
  const std::vector<std::string> listed = {"NEWER.TMP", "DIR.TMP", "LINK.TMP", "DIRLINK.TMP",
                                           "NEWLINK.TMP", "GONE.TMP", "FIFO.TMP", "OLD.TMP"};
  std::string listing;
  for (const auto& name : listed) {
    add_old(name);
    listing += name + "\r\n";
  }
  add_file(dir / "precious.txt", long_ago);
  std::filesystem::create_directory(dir / "keepdir");
  add_file(dir / "keepdir/inside", long_ago);
  set_times(dir / "keepdir", long_ago, long_ago);

  const std::string old_stamp = "@" + std::to_string(long_ago);
  use_interpreter(listing,
                  "cd \"$d\"\n"
                  "rm NEWER.TMP; echo new > NEWER.TMP\n"
                  "rm DIR.TMP; mkdir DIR.TMP; touch -d " + old_stamp + " DIR.TMP\n"
                  "rm LINK.TMP; ln -s ../precious.txt LINK.TMP; touch -h -d " + old_stamp + " LINK.TMP\n"
                  "rm DIRLINK.TMP; ln -s ../keepdir DIRLINK.TMP; touch -h -d " + old_stamp + " DIRLINK.TMP\n"
                  "rm NEWLINK.TMP; ln -s ../precious.txt NEWLINK.TMP\n"
                  "rm GONE.TMP\n"
                  "rm FIFO.TMP; mkfifo FIFO.TMP; touch -d " + old_stamp + " FIFO.TMP\n");
  RunResult r = clean("*.TMP");
  // Old: the directory, both old links, the FIFO and OLD.TMP; of them the directory and
  // the FIFO cannot be deleted and stay.
  EXPECT_EQ(r.out, error_line("GONE.TMP") + summary(8, 7, 5));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), (std::vector<std::string>{"DIR.TMP", "FIFO.TMP", "NEWER.TMP", "NEWLINK.TMP"}));
  EXPECT_EQ(read_file(dir / "precious.txt"), "content of " + (dir / "precious.txt"));
  EXPECT_EQ(list_dir(dir / "keepdir"), std::vector<std::string>{"inside"});
}

// Starts a tool in the background with its output in out_file.
pid_t start_tool(const std::string& tool, const std::vector<std::string>& args,
                 const std::string& cwd, const std::string& out_file) {
  std::vector<std::string> storage = {tool};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDWR);
    if (out < 0 || none < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(none, 0);
    dup2(out, 1);
    dup2(out, 2);
    setsid();
    setenv("TZ", "UTC0", 1);
    unsetenv("COMSPEC");
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A cleans *.TMP in a, B cleans *.LOG in b, started together from one current directory.
// Each folder holds old files of both kinds under the same names, enough for a listing
// longer than one read; A must leave every .LOG file and B every .TMP file, whichever
// listing each of them got to read.
TEST_F(ChangeFault, TwoCleanersStartedAtOnceDeleteNothingTheirRulesKeep) {
  constexpr int rounds = 40;
  constexpr int names_per_kind = 60;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string a = dir / ("a" + std::to_string(round));
    const std::string b = dir / ("b" + std::to_string(round));
    for (const std::string& folder : {a, b}) {
      std::filesystem::create_directory(folder);
      for (int i = 0; i < names_per_kind; ++i) {
        add_file(folder + "/F" + std::to_string(i) + ".TMP", long_ago);
        add_file(folder + "/F" + std::to_string(i) + ".LOG", long_ago);
      }
    }
    const pid_t cleaner_a = start_tool(purgeold2, {a, "*.TMP", "30"}, dir.path(), dir / "a.out");
    const pid_t cleaner_b = start_tool(purgeold2, {b, "*.LOG", "30"}, dir.path(), dir / "b.out");
    // One's listing may fail when the other's takes its place: status 1, and nothing goes.
    const int status_a = finish(cleaner_a), status_b = finish(cleaner_b);
    EXPECT_TRUE(status_a == 0 || status_a == 1) << status_a;
    EXPECT_TRUE(status_b == 0 || status_b == 1) << status_b;

    int kept_by_a = 0, kept_by_b = 0;
    for (const auto& name : list_dir(a)) kept_by_a += name.size() > 4 && name.substr(name.size() - 4) == ".LOG";
    for (const auto& name : list_dir(b)) kept_by_b += name.size() > 4 && name.substr(name.size() - 4) == ".TMP";
    EXPECT_EQ(kept_by_a, names_per_kind) << read_file(dir / "a.out");
    EXPECT_EQ(kept_by_b, names_per_kind) << read_file(dir / "b.out");
    for (const char* out : {"a.out", "b.out"}) {
      const std::string text = read_file(dir / out);
      EXPECT_NE(text.find("\nSUMMATION:\n\n"), std::string::npos) << text;
    }
    if (HasFailure()) break;
  }
}

}  // namespace
