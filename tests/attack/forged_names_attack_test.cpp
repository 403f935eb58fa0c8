// A listing that names what our cmd never lists: hidden names, names with control
// characters, and names with a character that an OS/2 or DOS volume cannot hold. A host
// file system holds most of them, so each exists in the listed directory, old; none may
// go, and each is an access error.
#include "fault_env.h"
#include "tool_texts.h"

namespace {

using namespace std::string_literals;

TEST_F(FaultTest, ForgedListingNamesThatCmdNeverListsAreNeverDeleted) {
  const std::vector<std::string> forged = {
      ".profile", "\x01START", "TAB\tNAME", "ESC\x1b", "DEL\x7f",
      "A:B",      "A\"B",      "A<B",       "A>B",    "A|B",
      "A*B",      "A?B",       "A\\B",      "A/B",
  };
  std::filesystem::create_directory(in_d("A"));
  add_old("A/B");
  std::string listing, expected;
  for (const auto& name : forged) {
    if (name.find('/') == std::string::npos) add_old(name);
    listing += name + "\r\n";
    expected += error_line(name);
  }
  add_old("OLD.TMP");
  listing += "OLD.TMP\r\n";
  const std::set<std::string> kept = [&] {
    std::set<std::string> all = everything_under(d);
    all.erase("OLD.TMP");
    return all;
  }();
  use_interpreter(listing);
  const long requested = static_cast<long>(forged.size()) + 1;
  RunResult r = clean("*");
  EXPECT_EQ(r.out, expected + summary(requested, 1, 1));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(everything_under(d), kept);
}

}  // namespace
