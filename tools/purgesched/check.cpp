/*
 * Has check_configuration fill the line list and file count, then words both as a tally, written
 * only once the configuration has passed.
 */
#include "check.h"

#include <vector>

#include "configuration.h"
#include "shown.h"

namespace {

std::string counted(size_t count, const std::string& noun) {
  // Zero takes the plural too: 0 gives "0 lines", 1 gives "1 line".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

bool report_check(const std::string& config) {
  std::vector<PurgeLine> lines;
  int files = 0;
  if (!check_configuration(config, &lines, &files)) return false;
  write_line(1, counted(lines.size(), "line") + " in " + counted(static_cast<size_t>(files), "file") +
                    ", all valid");
  return true;
}
