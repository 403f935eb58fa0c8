// The frame's operations over the OS/2 services; the interpreter's run is interpreter.cpp's.
#include "platform.h"

#include "checker_platform.h"
#include "failure.h"
#include "localtime.h"
#include "os2.h"
#include "text.h"

namespace {

constexpr HDIRECTORY no_directory = 0xFFFFFFFFu;
HDIRECTORY held_directory = no_directory;
const char* guarded_listing_file = nullptr;
void (*guarded_write_out)() = nullptr;

void end_guarded_run(ULONG) {
  if (guarded_listing_file != nullptr) DosDelete(guarded_listing_file);
  if (guarded_write_out != nullptr) guarded_write_out();
}

}  // namespace

int platform_write(const char* bytes, unsigned count) {
  ULONG written = 0;
  return DosWrite(HF_STDOUT, bytes, count, &written) == NO_ERROR && written == count ? 0 : 1;
}

bool platform_output_is_terminal() {
  ULONG type = 0;
  ULONG attribute = 0;
  return DosQueryHType(HF_STDOUT, &type, &attribute) == NO_ERROR &&
         (type & HANDTYPE_KIND_MASK) == HANDTYPE_DEVICE && (attribute & DEVATTR_CONSOLE_OUT) != 0;
}

bool platform_terminal_reads_utf8() {
  ULONG code_pages[1] = {0};
  ULONG size_used = 0;
  return DosQueryCp(sizeof code_pages, code_pages, &size_used) == NO_ERROR &&
         size_used >= sizeof(ULONG) && code_pages[0] == CODEPAGE_UTF8;
}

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
  *handle = static_cast<int>(file);
  return 0;
}

int platform_read(int handle, char* buffer, unsigned count, unsigned* got) {
  ULONG actual = 0;
  const APIRET rc = DosRead(static_cast<HFILE>(handle), buffer, count, &actual);
  *got = rc == NO_ERROR ? actual : 0;
  return rc == NO_ERROR ? 0 : 1;
}

int platform_close(int handle) {
  return DosClose(static_cast<HFILE>(handle)) == NO_ERROR ? 0 : 1;
}

int platform_delete(const char* path) {
  return DosDelete(path) == NO_ERROR ? 0 : 1;
}

void platform_guard_listing_file(const char* path, void (*write_out)()) {
  if (path != nullptr && guarded_listing_file == nullptr) {
    guarded_listing_file = path;
    guarded_write_out = write_out;
    DosExitList(EXLST_ADD, end_guarded_run);
  }
  if (path == nullptr && guarded_listing_file != nullptr) {
    DosExitList(EXLST_REMOVE, end_guarded_run);
    guarded_listing_file = nullptr;
    guarded_write_out = nullptr;
  }
}

void platform_hold_directory(const char* path_prefix) {
  if (held_directory != no_directory) DosCloseDirectory(held_directory);
  held_directory = no_directory;
  HDIRECTORY directory;
  if (DosOpenDirectory(path_prefix, &directory) == NO_ERROR) held_directory = directory;
}

int platform_delete_entry(const char*, const char* entry_name) {
  if (held_directory == no_directory) return 1;
  return DosDeleteEntry(held_directory, entry_name) == NO_ERROR ? 0 : 1;
}

bool platform_environment_value(const char* name, char* value, int size) {
  const char* found = nullptr;
  const bool set = DosScanEnv(name, &found) == NO_ERROR;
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
  if (held_directory == no_directory ||
      DosQueryEntryInfo(held_directory, entry_name, FIL_STANDARD, &info, sizeof info) != NO_ERROR)
    return 1;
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
  return 0;
}

int32_t platform_current_calendar_seconds() {
  DATETIME now{};
  DosGetDateTime(&now);
  return local_to_calendar(
      clock_local_time(now.year, now.month, now.day, now.hours, now.minutes, now.seconds));
}

void platform_exit(int status) {
  DosExit(EXIT_PROCESS, static_cast<ULONG>(status));
}

void platform_query_version(uint8_t* major, uint8_t* minor) {
  ULONG version[2] = {0, 0};
  DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version);
  *major = static_cast<uint8_t>(version[0] & 0xFF);
  *minor = static_cast<uint8_t>(version[1] & 0xFF);
}
