// The cleaner's deletions are made behind its pass. With every unlink slowed down, they
// are still waiting while the pass reads on; what a run reads, prints and leaves must
// still be what deletions made in turn give, and a signal must end the deleting at once.
#include <signal.h>

#include <sstream>

#include "fault.h"

namespace {

constexpr int slow_unlink_ms = 40;
const std::string output = "(standard output)";   // a write to it, in the unlink log

class DeletionFault : public FaultTest {
 protected:
  // The cleaner with every unlinkat slowed down; term_at: the unlinkat of that number
  // sends it SIGTERM as it begins.
  RunResult clean_slowly(const std::string& pattern, int term_at = 0) {
    options.set_env.push_back("FAULT_UNLINK_LOG=" + log_path);
    options.set_env.push_back("FAULT_UNLINK_MS=" + std::to_string(slow_unlink_ms));
    options.set_env.push_back("FAULT_UNLINK_TERM=" + std::to_string(term_at));
    return clean(pattern, {"--slow-unlink"});
  }

  // The paths that unlinkat was called for, and the writes to standard output, in order.
  std::vector<std::string> unlink_log() const {
    std::vector<std::string> lines;
    std::istringstream log(exists(log_path) ? read_file(log_path) : "");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  void add_olds(int count, std::vector<std::string>* names) {
    for (int i = 1; i <= count; ++i) {
      names->push_back("OLD" + std::to_string(i) + ".TMP");
      add_old(names->back());
    }
  }

  const std::string log_path = dir / "unlink.log";
};

// The listing file is deleted, and the summary printed, after the last deletion; a
// preview deletes nothing, so only the listing file goes.
TEST_F(DeletionFault, ListingFileAndSummaryComeAfterEveryDeletion) {
  std::vector<std::string> old_names;
  add_olds(6, &old_names);
  add_new("NEW1.TMP");
  add_new("NEW2.TMP");
  const std::vector<std::string> new_names = {"NEW1.TMP", "NEW2.TMP"};

  RunResult r = clean_slowly("*.TMP");
  EXPECT_EQ(r.out, summary(8, 8, 6));
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> expected = old_names;
  expected.push_back("__OLDWRK.DOC");
  expected.push_back(output);
  EXPECT_EQ(unlink_log(), expected);
  EXPECT_EQ(left(), new_names);

  std::filesystem::remove(log_path);
  for (const auto& name : old_names) add_old(name);
  options.set_env.push_back("DIRKEEP_PREVIEW=1");
  r = clean_slowly("*.TMP");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(unlink_log(), (std::vector<std::string>{"__OLDWRK.DOC", output}));
  EXPECT_EQ(left().size(), old_names.size() + new_names.size());
}

// A name listed a second time is read once its deletion is made: the read fails, as it
// does when the deletions are made in turn, however far apart the two lines are.
TEST_F(DeletionFault, NameListedTwiceFailsItsSecondRead) {
  struct Case {
    const char* listing;
    int requested, accessed, deleted;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"OLD1.TMP\r\nOLD1.TMP\r\n", 2, 1, 1, {"NEW1.TMP", "OLD2.TMP"}},
      {"OLD1.TMP\r\nNEW1.TMP\r\nOLD2.TMP\r\nOLD1.TMP\r\n", 4, 3, 2, {"NEW1.TMP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    add_old("OLD1.TMP");
    add_old("OLD2.TMP");
    add_new("NEW1.TMP");
    use_interpreter(c.listing);
    RunResult r = clean_slowly("*.TMP");
    EXPECT_EQ(r.out, error_line("OLD1.TMP") + summary(c.requested, c.accessed, c.deleted));
    EXPECT_EQ(left(), c.left);
  }
}

// SIGTERM arrives as the third deletion begins: that one is made, the listing file is
// deleted after it, and no deletion waiting behind it is made.
TEST_F(DeletionFault, SignalLeavesTheDeletionsStillWaiting) {
  std::vector<std::string> old_names;
  add_olds(8, &old_names);
  RunResult r = clean_slowly("*.TMP", 3);
  EXPECT_EQ(r.signal, SIGTERM) << "exit status " << r.exit_status;
  std::vector<std::string> unlinks;
  for (const auto& line : unlink_log())
    if (line != output) unlinks.push_back(line);
  EXPECT_EQ(unlinks, (std::vector<std::string>{"OLD1.TMP", "OLD2.TMP", "OLD3.TMP", "__OLDWRK.DOC"}));
  EXPECT_EQ(left(), std::vector<std::string>(old_names.begin() + 3, old_names.end()));
}

}  // namespace
