// The OS/2 services that the tools call, by their OS/2 names and calling shapes,
// provided on a POSIX host by the files of this folder. Only what the tools use is here.
#ifndef OS2HOST_OS2_H
#define OS2HOST_OS2_H

#include <stdint.h>

typedef uint32_t APIRET;
typedef uint32_t ULONG;
typedef int32_t  LONG;
typedef uint16_t USHORT;
typedef int16_t  SHORT;
typedef uint8_t  UCHAR;
typedef uint32_t HFILE;
typedef uint16_t HKBD;

// Return codes.
constexpr APIRET NO_ERROR                = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND    = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND    = 3;
constexpr APIRET ERROR_ACCESS_DENIED     = 5;
constexpr APIRET ERROR_INVALID_HANDLE    = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_BAD_FORMAT        = 11;
constexpr APIRET ERROR_INVALID_DRIVE     = 15;
constexpr APIRET ERROR_WRITE_FAULT       = 29;
constexpr APIRET ERROR_READ_FAULT        = 30;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_INTERRUPT         = 95;
constexpr APIRET ERROR_BUFFER_OVERFLOW   = 111;
constexpr APIRET ERROR_INVALID_LEVEL     = 124;
constexpr APIRET ERROR_INVALID_NAME      = 123;
constexpr APIRET ERROR_KBD_NO_DEVICE     = 376;

// DosQueryPathInfo information level and its record.
constexpr ULONG FIL_STANDARD = 1;

struct FILESTATUS3 {
  USHORT fdateCreation;    // packed date and time pairs, local time
  USHORT ftimeCreation;
  USHORT fdateLastAccess;
  USHORT ftimeLastAccess;
  USHORT fdateLastWrite;
  USHORT ftimeLastWrite;
  ULONG  cbFile;
  ULONG  cbFileAlloc;
  ULONG  attrFile;
};
static_assert(sizeof(FILESTATUS3) == 24, "FIL_STANDARD record is 24 bytes");

constexpr ULONG FILE_READONLY  = 0x01;
constexpr ULONG FILE_DIRECTORY = 0x10;

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG buffer_size);

// Program execution.
constexpr ULONG EXEC_SYNC = 0;

struct RESULTCODES {
  ULONG codeTerminate;   // TC_* below
  ULONG codeResult;      // the exit code on TC_EXIT
};

constexpr ULONG TC_EXIT        = 0;
constexpr ULONG TC_HARDERROR   = 1;
constexpr ULONG TC_TRAP        = 2;
constexpr ULONG TC_KILLPROCESS = 3;
constexpr ULONG TC_EXCEPTION   = 4;

// args: the program-name string, a NUL, the argument string, two NULs.
// env: nullptr passes the caller's environment on.
APIRET DosExecPgm(char* fail_name, LONG fail_name_size, ULONG flags, const char* args,
                  const char* env, RESULTCODES* result, const char* program);

APIRET DosDelete(const char* path);

// Files and the standard handles.
constexpr HFILE HF_STDOUT = 1;

constexpr ULONG OPEN_ACTION_FAIL_IF_NEW    = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACCESS_READONLY       = 0x0000;
constexpr ULONG OPEN_SHARE_DENYNONE        = 0x0040;

APIRET DosOpen(const char* path, HFILE* handle, ULONG* action, ULONG size, ULONG attribute,
               ULONG open_flags, ULONG open_mode, void* extended_attributes);
APIRET DosRead(HFILE handle, void* buffer, ULONG count, ULONG* actual);
APIRET DosWrite(HFILE handle, const void* buffer, ULONG count, ULONG* actual);
APIRET DosClose(HFILE handle);

constexpr ULONG EXIT_PROCESS = 1;
[[noreturn]] void DosExit(ULONG action, ULONG result);

// Clock.
struct DATETIME {
  UCHAR  hours;
  UCHAR  minutes;
  UCHAR  seconds;
  UCHAR  hundredths;
  UCHAR  day;
  UCHAR  month;
  USHORT year;
  SHORT  timezone;    // minutes west of UTC
  UCHAR  weekday;     // 0 Sunday
};

APIRET DosGetDateTime(DATETIME* date_time);

// Keyboard.
struct KBDKEYINFO {
  UCHAR  chChar;
  UCHAR  chScan;
  UCHAR  fbStatus;    // KBDTRF_* flags
  UCHAR  bNlsShift;
  USHORT fsState;
  ULONG  time;
};

constexpr USHORT IO_WAIT = 0;
constexpr UCHAR KBDTRF_EXTENDED_CODE = 0x02;   // a cursor or function key: chChar 0 or 0xE0

APIRET KbdCharIn(KBDKEYINFO* key, USHORT wait, HKBD keyboard);

// System information.
constexpr ULONG QSV_VERSION_MAJOR = 11;
constexpr ULONG QSV_VERSION_MINOR = 12;

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG buffer_size);

#endif
