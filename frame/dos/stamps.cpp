// A DOS directory entry keeps one stamp, the last write; it stands for all three. DOS
// reads and deletes an entry by its full path: the path prefix and the entry name.
#include "buffer_limits.h"
#include "int21.h"
#include "localtime.h"
#include "platform.h"
#include "text.h"

namespace {

constexpr uint16_t find_attributes = 0x37;   // read-only, hidden, system, directory, archive
constexpr uint16_t root_packed_date = 0x21;   // 1 January 1980, as DOS dates a root directory
constexpr uint16_t root_packed_time = 0;
constexpr int current_directory_size = 64;    // what function 47h writes at most

constexpr uint8_t read_only_attribute = 0x01;
constexpr uint8_t directory_attribute = 0x10;

FindData find_data;
char saved_directory[3 + current_directory_size];   // "X:\" and the drive's directory
char entry_path[path_prefix_size + entry_name_max];

const char* entry_path_of(const char* path_prefix, const char* entry_name) {
  const int length = text_copy_cut(entry_path, path_prefix, path_prefix_size - 1);
  text_copy_cut(entry_path + length, entry_name, entry_name_max);
  return entry_path;
}

bool find_entry(const char* path, int32_t* stamp) {
  dos_set_dta(&find_data);
  if (dos_find_first(path, find_attributes) != 0) return false;
  *stamp = local_to_calendar(unpack_stamp(find_data.packed_date, find_data.packed_time));
  return true;
}

// 1 for A:; the drive named by a leading letter and colon, else the current drive.
uint8_t drive_of(const char* path) {
  const char letter = static_cast<char>(path[0] & ~0x20);   // upper case
  if (letter >= 'A' && letter <= 'Z' && path[1] == ':')
    return static_cast<uint8_t>(letter - 'A' + 1);
  return static_cast<uint8_t>(dos_current_drive() + 1);
}

// Find-first returns no entry for some directories, a drive's root among them: the path
// names a directory when it can be made the current one. The drive's own current
// directory is put back afterwards.
bool is_directory(const char* path) {
  if (!text_has_any(path, "./\\")) return false;
  const uint8_t drive = drive_of(path);
  saved_directory[0] = static_cast<char>('A' + drive - 1);
  saved_directory[1] = ':';
  saved_directory[2] = '\\';
  if (dos_current_directory(drive, saved_directory + 3) != 0) return false;
  if (dos_change_directory(path) != 0) return false;
  dos_change_directory(saved_directory);
  return true;
}

}  // namespace

namespace {

// DOS deletes at once: the outcome of the one deletion made waits here to be told.
struct Outcome {
  bool waiting;
  char entry_name[entry_name_size];
  int dos_error;
};
Outcome last_outcome;

}  // namespace

// DOS runs one thing at a time: each read is made in its turn.
int platform_tell_entry_ahead(const char*, const char*) { return ahead_none; }

int platform_delete_entry(const char* path_prefix, const char* entry_name) {
  last_outcome.waiting = true;
  text_copy_cut(last_outcome.entry_name, entry_name, entry_name_max);
  last_outcome.dos_error = dos_delete(entry_path_of(path_prefix, entry_name));
  return 0;
}

bool platform_next_deletion(bool, char* entry_name, int name_size, DeletionOutcome* outcome) {
  if (!last_outcome.waiting) return false;
  last_outcome.waiting = false;
  text_copy_cut(entry_name, last_outcome.entry_name, name_size - 1);
  if (last_outcome.dos_error == 0) *outcome = DeletionOutcome::removed;
  else if (last_outcome.dos_error == dos_file_not_found) *outcome = DeletionOutcome::gone;
  else *outcome = DeletionOutcome::failed;
  return true;
}

// DOS's delete-file service refuses a read-only file and a directory.
int platform_read_stamps(const char* path_prefix, const char* entry_name, StampTriple* stamps,
                         bool* deletable) {
  const char* path = entry_path_of(path_prefix, entry_name);
  if (text_has_any(path, "?*")) return stamps_absent;
  int32_t stamp;
  *deletable = false;
  if (find_entry(path, &stamp)) {
    *deletable = (find_data.attributes & (read_only_attribute | directory_attribute)) == 0;
  } else {
    if (!is_directory(path)) return stamps_absent;
    stamp = local_to_calendar(unpack_stamp(root_packed_date, root_packed_time));
  }
  stamps->last_access = stamp;
  stamps->last_write = stamp;
  stamps->creation = stamp;
  return 0;
}
