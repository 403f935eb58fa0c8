/*
 * Answers the platform calls from one shared record in memory, which tests fill and inspect
 * through fake(), and notes there what the calls were asked to do. Listing reads move along the
 * test's bytes by an offset kept beside the record; opening the listing or resetting the fake sets
 * it back to zero. Deleting an entry records its path at once and queues its name, which a later
 * call for outcomes hands back in the same order.
 */
#include "fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
FakePlatform state;
long read_offset = 0;
constexpr int listing_handle = 5;
}  // namespace

FakePlatform& fake() { return state; }

// Assigns over the same object, so references from fake() stay valid; the offset lies outside it
// and needs its own reset.
void reset_fake() {
  state = FakePlatform{};
  read_offset = 0;
}

int platform_write(const char* bytes, unsigned count) {
  state.output.append(bytes, count);
  return 0;
}

bool platform_output_is_terminal() { return false; }
bool platform_terminal_reads_utf8() { return true; }

int platform_open_read(const char*, int* handle) {
  if (!state.listing_opens) return 1;
  read_offset = 0;
  *handle = listing_handle;
  return 0;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  if (handle != listing_handle) return 1;
  long left = static_cast<long>(state.listing_bytes.size()) - read_offset;
  // With 22 bytes, chunks of 7 and a large enough count, reads give 7, 7, 7, 1 and then 0, which
  // with status 0 means the end.
  long take = std::min<long>({left, static_cast<long>(count), static_cast<long>(state.read_chunk)});
  // A read that would pass the mark fails whole: with the mark at 10, single-byte reads deliver
  // ten bytes, but reads of 7 deliver only the first seven.
  if (state.fail_read_at >= 0 && read_offset + take > state.fail_read_at) {
    *got = 0;
    return 1;
  }
  std::copy_n(state.listing_bytes.data() + read_offset, take, buffer);
  read_offset += take;
  *got = static_cast<unsigned>(take);
  return 0;
}

int platform_close(int) {
  state.listing_closed = true;
  return 0;
}

int platform_delete(const char* path) {
  state.deleted.push_back(path);
  return 0;
}

int platform_write_error(const char* bytes, unsigned count) {
  state.error_output.append(bytes, count);
  return 0;
}

const char* platform_failure_reason() { return state.failure_reason.c_str(); }
const char* platform_output_failure_reason() { return "cannot write standard output"; }

void platform_guard_listing_file(const char* path, void (*)()) {
  // A null path is stored as empty, since a std::string cannot be assigned from null.
  state.guarded_listing_file = path != nullptr ? path : "";
}

void platform_hold_ending() { ++state.ending_held; }
void platform_release_ending() { --state.ending_held; }

int platform_lock_current_directory(uint32_t wait_ms) {
  state.lock_waits.push_back(wait_ms);
  int result = 0;
  // Answers are used up in turn: {lock_busy, 0} refuses the first request and grants the second,
  // and an empty queue grants.
  if (!state.lock_results.empty()) {
    result = state.lock_results.front();
    state.lock_results.erase(state.lock_results.begin());
  }
  state.locked = result == 0;
  return result;
}

void platform_unlock_current_directory() { state.locked = false; }

int platform_hold_directory(const char* path_prefix) {
  state.held_directory = path_prefix;
  return 0;
}

bool platform_held_directory_records_access() { return state.records_access; }

bool platform_environment_value(const char* name, char* value, int size) {
  const auto found = state.environment.find(name);
  const std::string text = found == state.environment.end() ? "" : found->second;
  snprintf(value, static_cast<size_t>(size), "%s", text.c_str());
  // An unset variable and an empty one both give empty text; only the result tells them apart.
  return found != state.environment.end();
}

// The entries go by their full paths, as on a platform that holds no directory, and each
// is removed at once.
int platform_delete_entry(const char* path_prefix, const char* entry_name) {
  platform_delete((std::string(path_prefix) + entry_name).c_str());
  state.outcomes_to_tell.push_back(entry_name);
  return 0;
}

bool platform_next_deletion(bool, char* entry_name, int name_size, DeletionOutcome* outcome) {
  if (state.outcomes_to_tell.empty()) return false;
  snprintf(entry_name, static_cast<size_t>(name_size), "%s", state.outcomes_to_tell.front().c_str());
  state.outcomes_to_tell.erase(state.outcomes_to_tell.begin());
  *outcome = DeletionOutcome::removed;
  return true;
}

int32_t platform_run_listing_command(const char* command) {
  state.commands_run.push_back(command);
  return state.command_result;
}

CtrlZRule platform_ctrl_z_rule() { return state.ctrl_z; }

int platform_read_stamps(const char* path_prefix, const char* entry_name, StampTriple* stamps,
                         bool* deletable) {
  const std::string path = std::string(path_prefix) + entry_name;
  // Recorded before the lookup, so attempts on paths without stamps show up too.
  state.stamps_read.push_back(path);
  auto found = state.stamps.find(path);
  if (found == state.stamps.end()) return 1;
  *stamps = found->second;
  *deletable = state.deletable;
  return 0;
}

int32_t platform_current_calendar_seconds() { return state.now_seconds; }

void platform_exit(int status) { std::exit(status); }

int platform_read_key(unsigned char* code) {
  // Copies the output as it stands now, so text the console still buffers is absent from the copy.
  state.output_at_key_reads.push_back(state.output);
  *code = 'x';
  return 0;
}

int platform_query_version(uint8_t* major, uint8_t* minor) {
  *major = 20;
  *minor = 10;
  return 0;
}
