// The frame's operations over the OS/2 services; the interpreter's run is interpreter.cpp's.
#include "platform.h"

#include <string.h>

#include "failure.h"
#include "localtime.h"
#include "os2.h"
#include "platform_key_version.h"
#include "text.h"

namespace {

constexpr HDIRECTORY no_directory = 0xFFFFFFFFu;
HDIRECTORY held_directory = no_directory;
const char* file_read = "";   // the file that platform_open_read opened last, for its reasons

// What a signal's ending does first, read there: each is set by one store.
const char* volatile guarded_listing_file = nullptr;
void (*volatile guarded_write_out)() = nullptr;
bool guard_listed = false;     // end_guarded_run is on the exit list
bool ending_by_signal = false;  // the write-out runs: no reason is composed from then on

void end_guarded_run(ULONG termination) {
  if (guarded_listing_file != nullptr) DosDelete(guarded_listing_file);
  if (termination != TC_KILLPROCESS || guarded_write_out == nullptr) return;
  ending_by_signal = true;
  guarded_write_out();
}

// "2027-03-14 10:00:00" appended to text.
void append_two_digits(char* text, int value) {
  const char digits[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), '\0'};
  text_append(text, digits);
}

void append_date_time(char* text, int size, const DATETIME& now) {
  char date_time[24] = "";
  text_append_decimal(date_time, now.year);
  const int fields[] = {now.month, now.day, now.hours, now.minutes, now.seconds};
  const char* const separators[] = {"-", "-", " ", ":", ":"};
  for (int i = 0; i < 5; ++i) {
    text_append(date_time, separators[i]);
    append_two_digits(date_time, fields[i]);
  }
  text_append_cut(text, size, date_time);
}

// Why the clock's local time has no calendar seconds: the zone library could not convert
// it (the words of its error), or it lies outside the years that a stamp can hold.
void explain_clock_out_of_reach(const DATETIME& now, bool conversion_failed) {
  constexpr int reason_size = 160;
  char reason[reason_size] = "the clock reads ";
  append_date_time(reason, reason_size, now);
  if (conversion_failed) {
    text_append_cut(reason, reason_size, ", which localtime_r cannot convert");
    const int error_number = local_conversion_error_number();
    if (error_number != 0) {
      text_append_cut(reason, reason_size, ": ");
      text_append_cut(reason, reason_size, strerror(error_number));
    }
  } else {
    text_append_cut(reason, reason_size, now.year > 2037 ? ", after 2037" : ", before 1970 (UTC)");
  }
  explain_as_given(reason);
}

}  // namespace

int platform_write(const char* bytes, unsigned count) {
  ULONG written = 0;
  const APIRET rc = DosWrite(HF_STDOUT, bytes, count, &written);
  if (rc == NO_ERROR && written == count) return 0;
  // A write that succeeds but takes fewer bytes than asked has no error code of its own, so it is
  // told as a write fault: 100 of 512 bytes written returns 1, just as a refused write does.
  explain_output_failure(rc != NO_ERROR ? rc : ERROR_WRITE_FAULT);
  return 1;
}

bool platform_output_is_terminal() {
  ULONG type = 0;
  ULONG attribute = 0;
  // The kind is masked out of type because the same word carries flag bits beside it. The
  // attribute word describes a device, so it is looked at only once the kind is known to be one:
  // output sent to a file or a pipe is no terminal.
  return DosQueryHType(HF_STDOUT, &type, &attribute) == NO_ERROR &&
         (type & HANDTYPE_KIND_MASK) == HANDTYPE_DEVICE && (attribute & DEVATTR_CONSOLE_OUT) != 0;
}

bool platform_terminal_reads_utf8() {
  ULONG code_pages[1] = {0};
  ULONG size_used = 0;
  return DosQueryCp(sizeof code_pages, code_pages, &size_used) == NO_ERROR &&
         size_used >= sizeof(ULONG) && code_pages[0] == CODEPAGE_UTF8;
}

// A failure here leaves both stored reasons as they are, since standard error is where they would
// have been told.
int platform_write_error(const char* bytes, unsigned count) {
  ULONG written = 0;
  return DosWrite(HF_STDERR, bytes, count, &written) == NO_ERROR && written == count ? 0 : 1;
}

int platform_open_read(const char* path, int* handle) {
  HFILE file = 0;
  ULONG action = 0;
  const APIRET rc = DosOpen(path, &file, &action, 0, 0,
                            OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                            OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
  if (rc != NO_ERROR) {
    explain_failure("cannot open ", path, rc);
    return 1;
  }
  file_read = path;
  *handle = static_cast<int>(file);
  return 0;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  ULONG actual = 0;
  // On failure the count becomes 0, so that a caller never takes stale buffer contents for data.
  // Success with a count of 0 is the end of the file, so the return value alone tells the two
  // apart.
  const APIRET rc = DosRead(static_cast<HFILE>(handle), buffer, count, &actual);
  *got = rc == NO_ERROR ? actual : 0;
  if (rc == NO_ERROR) return 0;
  explain_failure("cannot read ", file_read, rc);
  return 1;
}

int platform_close(int handle) {
  return DosClose(static_cast<HFILE>(handle)) == NO_ERROR ? 0 : 1;
}

int platform_delete(const char* path) {
  const APIRET rc = DosDelete(path);
  // A file that is already gone counts as deleted. run_listing deletes the listing file even when
  // the command was refused and none was written, and that must not add a second error line.
  if (rc == NO_ERROR || rc == ERROR_FILE_NOT_FOUND) return 0;
  explain_failure("cannot delete ", path, rc);
  return 1;
}

void platform_guard_listing_file(const char* path, void (*write_out)()) {
  guarded_listing_file = path;
  guarded_write_out = write_out;
  const bool wanted = path != nullptr || write_out != nullptr;
  if (wanted && !guard_listed) DosExitList(EXLST_ADD, end_guarded_run);
  if (!wanted && guard_listed) DosExitList(EXLST_REMOVE, end_guarded_run);
  guard_listed = wanted;
}

void platform_hold_ending() {
  DosEnterMustComplete(nullptr);
}

void platform_release_ending() {
  DosExitMustComplete(nullptr);
}

int platform_lock_current_directory(uint32_t wait_ms) {
  const APIRET rc = DosLockCurrentDirectory(wait_ms == lock_wait_forever ? SEM_INDEFINITE_WAIT : wait_ms);
  if (rc == NO_ERROR) return 0;
  if (rc == ERROR_TIMEOUT) return lock_busy;
  explain_failure("cannot lock the current directory", "", rc);
  return 1;
}

void platform_unlock_current_directory() {
  DosUnlockCurrentDirectory();
}

int platform_hold_directory(const char* path_prefix) {
  if (held_directory != no_directory) DosCloseDirectory(held_directory);
  held_directory = no_directory;
  HDIRECTORY directory;
  const APIRET rc = DosOpenDirectory(path_prefix, &directory);
  if (rc == NO_ERROR) {
    held_directory = directory;
    return 0;
  }
  explain_failure("", "", rc);   // the listing step names the directory as the host does
  return 1;
}

// A query that fails tells nothing, and nothing is to be said then.
bool platform_held_directory_records_access() {
  if (held_directory == no_directory) return true;
  ULONG flags = 0;
  if (DosQueryDirectoryInfo(held_directory, DIL_STAMPS, &flags, sizeof flags) != NO_ERROR) return true;
  return (flags & DIS_ACCESS_NOT_RECORDED) == 0;
}

int platform_tell_entry_ahead(const char*, const char* entry_name) {
  if (held_directory == no_directory) return ahead_none;   // every read fails: none to make
  const APIRET rc = DosTellEntryAhead(held_directory, entry_name);
  if (rc == NO_ERROR || rc == ERROR_INVALID_NAME) return 0;
  return rc == ERROR_BUSY ? ahead_full : ahead_none;
}

int platform_delete_entry(const char*, const char* entry_name) {
  if (held_directory == no_directory) return 1;
  return DosDeleteEntry(held_directory, entry_name) == NO_ERROR ? 0 : 1;
}

bool platform_next_deletion(bool wait, char* entry_name, int name_size, DeletionOutcome* outcome) {
  if (held_directory == no_directory) return false;
  APIRET result = NO_ERROR;
  if (DosQueryDeletion(held_directory, wait ? DDO_WAIT : DDO_NOWAIT, entry_name,
                       static_cast<ULONG>(name_size), &result) != NO_ERROR)
    return false;
  if (result == NO_ERROR) *outcome = DeletionOutcome::removed;
  else if (result == ERROR_FILE_NOT_FOUND) *outcome = DeletionOutcome::gone;
  else {
    *outcome = DeletionOutcome::failed;
    if (!ending_by_signal) explain_failure("", "", result);   // the words are no signal handler's to look up
  }
  return true;
}

bool platform_environment_value(const char* name, char* value, int size) {
  const char* found = nullptr;
  const bool set = DosScanEnv(name, &found) == NO_ERROR;
  // The copy stops at size - 1 characters to leave room for the terminator. An unset variable
  // gives an empty value and false, which tells it from one that is set but empty.
  text_copy_cut(value, set ? found : "", size - 1);
  return set;
}

CtrlZRule platform_ctrl_z_rule() {
  return CtrlZRule::last_byte_only;
}

// Last write first and without fallback; the other two take its value where the volume
// keeps no stamp of their own (FAT reports both as zero words).
int platform_read_stamps(const char*, const char* entry_name, StampTriple* stamps,
                         bool* deletable) {
  FILESTATUS3 info;
  local_conversion_failed();   // what an earlier conversion left is no failure of these stamps
  if (held_directory == no_directory) return stamps_absent;
  const APIRET rc = DosQueryEntryInfo(held_directory, entry_name, FIL_STANDARD, &info, sizeof info);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_INVALID_NAME)
    return stamps_absent;
  if (rc != NO_ERROR) {
    explain_failure("", "", rc);
    return stamps_unreadable;
  }
  *deletable = (info.attrFile & (FILE_DIRECTORY | FILE_READONLY | FILE_SYSTEM)) == 0;
  const int32_t last_write = convert_stamp(info.fdateLastWrite, info.ftimeLastWrite, 0);
  stamps->last_write = last_write;
  // Words equal to the last write's give its value, fallback or not: an untouched file's
  // stamps are one moment, converted once.
  const auto same_as_write = [&info](USHORT date, USHORT time) {
    return date == info.fdateLastWrite && time == info.ftimeLastWrite;
  };
  stamps->last_access = same_as_write(info.fdateLastAccess, info.ftimeLastAccess)
                            ? last_write
                            : convert_stamp(info.fdateLastAccess, info.ftimeLastAccess, last_write);
  stamps->creation = same_as_write(info.fdateCreation, info.ftimeCreation)
                         ? last_write
                         : convert_stamp(info.fdateCreation, info.ftimeCreation, last_write);
  if (local_conversion_failed()) {
    explain_as_given("its stamps cannot be converted to local time");
    return stamps_unreadable;
  }
  return 0;
}

int32_t platform_current_calendar_seconds() {
  DATETIME now{};
  const APIRET rc = DosGetDateTime(&now);
  if (rc != NO_ERROR) {
    explain_failure("cannot read the clock", "", rc);
    return no_calendar_seconds;
  }
  local_conversion_failed();   // what an earlier conversion left is no failure of this one
  const int32_t seconds = local_to_calendar(
      clock_local_time(now.year, now.month, now.day, now.hours, now.minutes, now.seconds));
  if (seconds == no_calendar_seconds) explain_clock_out_of_reach(now, local_conversion_failed());
  return seconds;
}

void platform_exit(int status) {
  // Ending the whole process runs the exit list too, so a listing file still guarded at this point
  // is deleted.
  DosExit(EXIT_PROCESS, static_cast<ULONG>(status));
}

int platform_query_version(uint8_t* major, uint8_t* minor) {
  ULONG version[2] = {0, 0};
  // The two constants are the first and last index of a range, so the major number lands in
  // version[0] and the minor in version[1].
  const APIRET rc = DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version);
  if (rc != NO_ERROR) {
    version[0] = version[1] = 0;
    explain_failure("cannot read the system's version", "", rc);
  }
  *major = static_cast<uint8_t>(version[0] & 0xFF);
  *minor = static_cast<uint8_t>(version[1] & 0xFF);
  return rc == NO_ERROR ? 0 : 1;
}
