// A platform for unit tests of the frame and the cleaner's pass: the listing file's
// bytes, the stamps of each path and the clock are the test's to choose, and every
// command run and every deletion is recorded.
#ifndef TESTS_UNIT_FAKE_PLATFORM_H
#define TESTS_UNIT_FAKE_PLATFORM_H

#include <map>
#include <string>
#include <vector>

#include "platform.h"
#include "platform_key_version.h"

struct FakePlatform {
  std::string output;                       // all that was written to standard output
  std::string error_output;                 // and to standard error
  std::string failure_reason;               // what platform_failure_reason answers
  std::vector<std::string> commands_run;
  int32_t command_result = 0;
  bool listing_opens = true;
  std::string listing_bytes;
  long fail_read_at = -1;                   // a read reaching this offset fails
  unsigned read_chunk = 7;                  // bytes a raw read gives at most
  CtrlZRule ctrl_z = CtrlZRule::last_byte_only;
  std::map<std::string, StampTriple> stamps;   // paths whose stamps can be read
  std::vector<std::string> stamps_read;
  std::vector<std::string> deleted;
  std::vector<std::string> outcomes_to_tell;   // entry names deleted and not told yet
  int32_t now_seconds = 0;
  bool listing_closed = false;
  std::string held_directory;               // the last path prefix held
  bool records_access = true;               // what the held directory's file system answers
  std::string guarded_listing_file;         // empty when none is guarded
  std::vector<int> lock_results;            // what the lock's requests answer, in turn; then 0
  std::vector<uint32_t> lock_waits;         // how long each request would wait
  bool locked = false;                      // the current directory's lock is held
  int ending_held = 0;                      // the depth of the stretches a signal does not cut
  bool deletable = true;                    // what a stamp read tells of the entry
  std::map<std::string, std::string> environment;
  std::vector<std::string> output_at_key_reads;   // what was out when each key was asked for
};

// Reset before each test.
FakePlatform& fake();
void reset_fake();

#endif
