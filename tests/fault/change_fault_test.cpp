// Files that change between the listing and the pass: whatever happens, nothing that the
// rules keep is deleted, and a link is deleted as itself, never its target.
#include "fault_env.h"
#include "tool_texts.h"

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

}  // namespace
