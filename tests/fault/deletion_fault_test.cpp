// The cleaner's deletions are made behind its pass. With every unlink slowed down, they
// are still waiting while the pass reads on; what a run reads, prints and leaves must
// still be what deletions made in turn give, and a signal must end the deleting at once.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

constexpr int slow_unlink_ms = 40;
const std::string output = "(standard output)";   // a write to it, in the unlink log
const std::string two_at_once = "(two at once)";  // two unlinks under way, in the unlink log
// Enough old files that the removals waiting call in the second deleter thread, each
// unlink slow enough that the two overlap and quick enough for a short test.
constexpr int many_olds = 150;
constexpr int overlapping_unlink_ms = 10;
// More old files than the removals that may wait at once (256), each unlink slow enough
// that the pass outruns the deletions and quick enough for a short test.
constexpr int ring_slots = 256;
constexpr int past_the_ring = 300;
constexpr int ring_unlink_ms = 2;

class DeletionFault : public FaultTest {
 protected:
  // Every unlinkat of the tools run from now on under --slow-unlink slowed down and
  // logged; term_at: the unlinkat of that number sends the tool SIGTERM as it begins.
  void slow_down_unlinks(int term_at, int unlink_ms) {
    options.set_env.push_back("FAULT_UNLINK_LOG=" + log_path);
    options.set_env.push_back("FAULT_UNLINK_MS=" + std::to_string(unlink_ms));
    options.set_env.push_back("FAULT_UNLINK_TERM=" + std::to_string(term_at));
  }

  RunResult clean_slowly(const std::string& pattern, int term_at = 0, int unlink_ms = slow_unlink_ms) {
    slow_down_unlinks(term_at, unlink_ms);
    return clean(pattern, {"--slow-unlink"});
  }

  // The paths that unlinkat was called for, and the writes to standard output, in order.
  std::vector<std::string> unlink_log() const {
    std::vector<std::string> lines;
    std::istringstream log(exists(log_path) ? read_file(log_path) : "");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  // The paths unlinked, in the order begun, without the writes; *overlapped: whether two
  // unlinks were under way at once.
  std::vector<std::string> unlinks_logged(bool* overlapped) const {
    std::vector<std::string> unlinks;
    *overlapped = false;
    for (const auto& line : unlink_log()) {
      if (line == two_at_once) *overlapped = true;
      else if (line != output) unlinks.push_back(line);
    }
    return unlinks;
  }

  // OLD001.TMP on, so that the listing's order is the order of their numbers.
  void add_olds(int count, std::vector<std::string>* names) {
    for (int i = 1; i <= count; ++i) {
      char name[24];   // "OLD", any int, ".TMP"
      std::snprintf(name, sizeof name, "OLD%03d.TMP", i);
      names->push_back(name);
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
  EXPECT_EQ(unlinks, (std::vector<std::string>{"OLD001.TMP", "OLD002.TMP", "OLD003.TMP", "__OLDWRK.DOC"}));
  EXPECT_EQ(left(), std::vector<std::string>(old_names.begin() + 3, old_names.end()));
}

// With many removals waiting, two threads unlink at once. SIGTERM as the hundredth unlink
// begins: it and the other thread's, if one is under way, are made; none begins after them
// but the listing file's. Those made are the first in the listing's order, in whatever
// order the two threads began them, and every other file stays.
TEST_F(DeletionFault, SignalWhileTwoThreadsUnlink) {
  std::vector<std::string> old_names;
  add_olds(many_olds, &old_names);
  const size_t term_at = 100;
  RunResult r = clean_slowly("*.TMP", term_at, overlapping_unlink_ms);
  EXPECT_EQ(r.signal, SIGTERM) << "exit status " << r.exit_status;
  bool overlapped = false;
  std::vector<std::string> unlinks = unlinks_logged(&overlapped);
  EXPECT_TRUE(overlapped);
  ASSERT_FALSE(unlinks.empty());
  EXPECT_EQ(unlinks.back(), "__OLDWRK.DOC");
  unlinks.pop_back();
  ASSERT_GE(unlinks.size(), term_at);
  ASSERT_LE(unlinks.size(), term_at + 1);
  std::sort(unlinks.begin(), unlinks.end());
  const auto made_end = old_names.begin() + static_cast<std::ptrdiff_t>(unlinks.size());
  EXPECT_EQ(unlinks, std::vector<std::string>(old_names.begin(), made_end));
  EXPECT_EQ(left(), std::vector<std::string>(made_end, old_names.end()));
}

// --verbose, and SIGTERM as an unlink begins, with one thread unlinking or two: before the
// run ends by the signal, every removal made (the ones under way when it came among them)
// has its Deleted line, once and in listing order, and none that was not made has one.
TEST_F(DeletionFault, SignalLeavesADeletedLineForEveryRemovalMade) {
  const struct {
    int olds, term_at, unlink_ms;
  } cases[] = {{8, 3, slow_unlink_ms}, {many_olds, 100, overlapping_unlink_ms}};
  const RunOptions plain = options;
  for (const auto& c : cases) {
    SCOPED_TRACE("SIGTERM at unlink " + std::to_string(c.term_at));
    options = plain;
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
    std::vector<std::string> old_names;
    add_olds(c.olds, &old_names);
    slow_down_unlinks(c.term_at, c.unlink_ms);
    RunResult r = run_tool(purgeold2, {"--verbose", d, "*.TMP", "30"}, {"--slow-unlink"});
    EXPECT_EQ(r.signal, SIGTERM) << "exit status " << r.exit_status;
    const std::vector<std::string> still_there = left();
    std::string deleted_lines;
    size_t gone = 0;
    for (const auto& name : old_names) {
      if (std::find(still_there.begin(), still_there.end(), name) != still_there.end()) continue;
      deleted_lines += "Deleted \"" + d + "/" + name + "\"\n";
      ++gone;
    }
    EXPECT_GE(gone, static_cast<size_t>(c.term_at));
    EXPECT_EQ(r.out, deleted_lines);
    EXPECT_EQ(r.err, "");
  }
}

// A name listed again while two threads unlink: its second read waits until its removal
// is made, by whichever thread took it, and fails; each file is unlinked once.
TEST_F(DeletionFault, NameListedTwiceWhileTwoThreadsUnlink) {
  std::vector<std::string> old_names;
  add_olds(many_olds, &old_names);
  std::string listing;
  for (const auto& name : old_names) listing += name + "\r\n";
  for (const char* again : {"OLD150.TMP", "OLD100.TMP"}) {
    SCOPED_TRACE(again);
    std::filesystem::remove(log_path);
    for (const auto& name : old_names) add_old(name);
    use_interpreter(listing + again + "\r\n");
    RunResult r = clean_slowly("*.TMP", 0, overlapping_unlink_ms);
    EXPECT_EQ(r.out, error_line(again) + summary(many_olds + 1, many_olds, many_olds));
    EXPECT_EQ(r.exit_status, 0);
    bool overlapped = false;
    std::vector<std::string> unlinks = unlinks_logged(&overlapped);
    EXPECT_TRUE(overlapped);
    std::sort(unlinks.begin(), unlinks.end());
    std::vector<std::string> expected = old_names;
    expected.push_back("__OLDWRK.DOC");
    EXPECT_EQ(unlinks, expected);
    EXPECT_TRUE(left().empty());
  }
}

// Past the removals that may wait at once: the pass fills them and waits for room, so
// when it reaches the end of the listing at least all but 256 are made, and named, before
// it. The first name listed again there is read long after its removal was made and left
// the waiting ones: the read fails. Every file is unlinked once, every count is right,
// and --verbose names each deletion once, in listing order.
TEST_F(DeletionFault, PassWaitsWhileTheRemovalsWaitingAreFull) {
  std::vector<std::string> old_names;
  add_olds(past_the_ring, &old_names);
  std::string listing;
  for (const auto& name : old_names) listing += name + "\r\n";
  const std::string again = old_names.front();
  use_interpreter(listing + again + "\r\n");
  slow_down_unlinks(0, ring_unlink_ms);
  RunResult r = run_tool(purgeold2, {"--verbose", d, "*.TMP", "30"}, {"--slow-unlink"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");

  const std::string error = error_line(again);
  const size_t error_at = r.out.find(error);
  ASSERT_NE(error_at, std::string::npos) << r.out;
  std::string deleted_lines = r.out;
  deleted_lines.erase(error_at, error.size());
  std::string expected;
  for (const auto& name : old_names) expected += "Deleted \"" + d + "/" + name + "\"\n";
  EXPECT_EQ(deleted_lines, expected + summary(past_the_ring + 1, past_the_ring, past_the_ring));
  const std::string before_error = r.out.substr(0, error_at);
  EXPECT_GE(std::count(before_error.begin(), before_error.end(), '\n'), past_the_ring - ring_slots);

  bool overlapped = false;
  std::vector<std::string> unlinks = unlinks_logged(&overlapped);
  std::sort(unlinks.begin(), unlinks.end());
  std::vector<std::string> expected_unlinks = old_names;
  expected_unlinks.push_back("__OLDWRK.DOC");
  EXPECT_EQ(unlinks, expected_unlinks);
  EXPECT_TRUE(left().empty());
}

}  // namespace
