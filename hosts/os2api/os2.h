// The OS/2 services that the tools call, by their OS/2 names and calling shapes. Each host
// implements all of them in a folder of its own (posix/, win32/); the tools' OS/2 code sees
// only this header. Only what the tools use is here, and at the end the few services that
// this layer adds in the same manner, where a modern host needs more than OS/2 offered.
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

// Return codes: every one that a service of this layer returns.
constexpr APIRET NO_ERROR                   = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND       = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND       = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES  = 4;
constexpr APIRET ERROR_ACCESS_DENIED        = 5;
constexpr APIRET ERROR_INVALID_HANDLE       = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY    = 8;
constexpr APIRET ERROR_BAD_FORMAT           = 11;
constexpr APIRET ERROR_NO_MORE_FILES        = 18;
constexpr APIRET ERROR_INVALID_DRIVE        = 15;
constexpr APIRET ERROR_WRITE_FAULT          = 29;
constexpr APIRET ERROR_READ_FAULT           = 30;
constexpr APIRET ERROR_NOT_SUPPORTED        = 50;
constexpr APIRET ERROR_INVALID_PARAMETER    = 87;
constexpr APIRET ERROR_INTERRUPT            = 95;
constexpr APIRET ERROR_BUFFER_OVERFLOW      = 111;
constexpr APIRET ERROR_INVALID_NAME         = 123;
constexpr APIRET ERROR_INVALID_LEVEL        = 124;
constexpr APIRET ERROR_WAIT_NO_CHILDREN     = 128;
constexpr APIRET ERROR_BUSY                 = 170;
constexpr APIRET ERROR_ENVVAR_NOT_FOUND     = 203;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
constexpr APIRET ERROR_ALREADY_RESET        = 300;
constexpr APIRET ERROR_KBD_NO_DEVICE        = 376;
constexpr APIRET ERROR_TIMEOUT              = 640;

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
constexpr ULONG FILE_SYSTEM    = 0x04;   // here: an entry that is neither file, link nor directory
constexpr ULONG FILE_DIRECTORY = 0x10;

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG buffer_size);

// Program execution.
constexpr ULONG EXEC_SYNC = 0;

struct RESULTCODES {
  ULONG codeTerminate;   // TC_* below
  ULONG codeResult;      // the exit code on TC_EXIT
};

constexpr ULONG TC_EXIT        = 0;
constexpr ULONG TC_TRAP        = 2;
constexpr ULONG TC_KILLPROCESS = 3;

// args: the program-name string, a NUL, the argument string, two NULs.
// env: nullptr passes the caller's environment on.
APIRET DosExecPgm(char* fail_name, LONG fail_name_size, ULONG flags, const char* args,
                  const char* env, RESULTCODES* result, const char* program);

// Removes one file or symbolic link (never its target); refuses a directory, any other
// kind of entry, a read-only file and a name holding `*` or `?`.
APIRET DosDelete(const char* path);

// Files and the standard handles.
constexpr HFILE HF_STDOUT = 1;
constexpr HFILE HF_STDERR = 2;

constexpr ULONG OPEN_ACTION_FAIL_IF_NEW    = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACCESS_READONLY       = 0x0000;
constexpr ULONG OPEN_SHARE_DENYNONE        = 0x0040;

// Read-only opens of an existing file only. A host that knows file owners opens only a
// regular file of the process's own user with no other name, and never through a link:
// any other file may be rewritten behind the reader's back.
APIRET DosOpen(const char* path, HFILE* handle, ULONG* action, ULONG size, ULONG attribute,
               ULONG open_flags, ULONG open_mode, void* extended_attributes);
APIRET DosRead(HFILE handle, void* buffer, ULONG count, ULONG* actual);
APIRET DosWrite(HFILE handle, const void* buffer, ULONG count, ULONG* actual);
APIRET DosClose(HFILE handle);

// What a handle stands for: a file, a character device (a terminal, the console, NUL) or
// a pipe, in the low byte of type; for a device, attribute is its attribute word, which
// tells the console (a terminal) and NUL from the others. 0 for a file or a pipe.
constexpr ULONG HANDTYPE_FILE      = 0x0000;
constexpr ULONG HANDTYPE_DEVICE    = 0x0001;
constexpr ULONG HANDTYPE_PIPE      = 0x0002;
constexpr ULONG HANDTYPE_KIND_MASK = 0x00FF;
constexpr ULONG DEVATTR_CONSOLE_IN  = 0x0001;
constexpr ULONG DEVATTR_CONSOLE_OUT = 0x0002;
constexpr ULONG DEVATTR_NUL         = 0x0004;
APIRET DosQueryHType(HFILE handle, ULONG* type, ULONG* attribute);

constexpr ULONG EXIT_PROCESS = 1;
[[noreturn]] void DosExit(ULONG action, ULONG result);

// Routines run when the process ends, last added first: at DosExit, and when a signal
// (Ctrl-C, a kill, a hang-up) ends it, after a program that DosExecPgm is waiting for has
// been ended and before the terminal is put back. The argument is TC_EXIT or TC_KILLPROCESS.
// Unlike OS/2's, a routine simply returns; it does not call DosExitList(EXLST_EXIT).
typedef void (*PFNEXITLIST)(ULONG termination);
constexpr ULONG EXLST_ADD    = 1;
constexpr ULONG EXLST_REMOVE = 2;
APIRET DosExitList(ULONG order, PFNEXITLIST routine);

// A stretch of the process's own thread that an ending must not cut: a signal (Ctrl-C, a
// kill, a hang-up) that would end the process meanwhile ends it once the outermost stretch
// is left, and the exit-list routines then find whatever the stretch did whole. *nesting
// (may be nullptr) is the depth after the call; DosExitMustComplete outside every stretch
// is ERROR_ALREADY_RESET. A stretch must not wait for what only another process can give.
APIRET DosEnterMustComplete(ULONG* nesting);
APIRET DosExitMustComplete(ULONG* nesting);

// The value of an environment variable; ERROR_ENVVAR_NOT_FOUND when it is not set.
APIRET DosScanEnv(const char* name, const char** value);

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

// The code pages of the process, the current one first, into code_pages (size bytes);
// *size_used is the bytes filled. 1208 is UTF-8. Ours report one code page: the host's
// character set for text on its console (POSIX: the locale's, 0 for a set that has no
// number here; Windows: the console's output code page).
constexpr ULONG CODEPAGE_UTF8 = 1208;
APIRET DosQueryCp(ULONG size, ULONG* code_pages, ULONG* size_used);

// System information.
constexpr ULONG QSV_VERSION_MAJOR = 11;
constexpr ULONG QSV_VERSION_MINOR = 12;

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG buffer_size);

// What this layer adds.

// The command interpreter of this host that stands in for CMD.EXE when COMSPEC names none:
// its full path, at the one place the host trusts for it (never the current directory,
// never a PATH search). ERROR_FILE_NOT_FOUND when it is not there; path then names the
// place where it was looked for, when that is known and fits.
APIRET DosQueryCommandInterpreter(char* path, ULONG path_size);

// The host's own words for one of this layer's return codes, as the host's users read
// them (strerror's on a POSIX host, the system's message on Windows), cut to fit
// text_size and terminated.
APIRET DosQueryErrorText(APIRET code, char* text, ULONG text_size);

// A directory held open by handle. The path is walked once, here; the names given with the
// handle afterwards are resolved in the directory held, with no link followed, so that a
// rename or swap of the directory, or of any part of its path, changes nothing they name.
// A name is one plain name: one holding `\`, `/`, `*` or `?`, or "." or "..", is refused
// (ERROR_INVALID_NAME).
typedef uint32_t HDIRECTORY;
APIRET DosOpenDirectory(const char* path, HDIRECTORY* directory);
APIRET DosCloseDirectory(HDIRECTORY directory);
// DosQueryPathInfo and DosDelete for one entry of the directory held.
APIRET DosQueryEntryInfo(HDIRECTORY directory, const char* name, ULONG level, void* buffer,
                         ULONG buffer_size);
// What the file system that holds the directory does with its entries' stamps: level
// DIL_STAMPS fills one ULONG with the DIS_* flags below, 0 when every stamp is kept as the
// entries are used.
constexpr ULONG DIL_STAMPS = 1;
constexpr ULONG DIS_ACCESS_NOT_RECORDED = 0x01;   // reading a file leaves its last access as it was
APIRET DosQueryDirectoryInfo(HDIRECTORY directory, ULONG level, void* buffer, ULONG buffer_size);
// DosDeleteEntry returns the refusal (as DosDelete's), or NO_ERROR for a removal taken on,
// which may be made behind the caller. DosQueryDeletion then tells the outcome of each
// removal taken on, one at a time, in the order taken on: the entry's name and the result
// (NO_ERROR; ERROR_FILE_NOT_FOUND when the entry was gone already; another code when the
// removal failed, with DosQueryErrorText's words for it until the next failure). wait:
// DDO_WAIT waits for a removal not made yet, DDO_NOWAIT tells only what is made.
// ERROR_NO_MORE_FILES when there is nothing (yet) to tell.
APIRET DosDeleteEntry(HDIRECTORY directory, const char* name);
constexpr ULONG DDO_NOWAIT = 0;
constexpr ULONG DDO_WAIT   = 1;
APIRET DosQueryDeletion(HDIRECTORY directory, ULONG wait, char* name, ULONG name_size,
                        APIRET* result);
// An outcome is told once: a caller that must tell each whole asks for it, and tells it,
// within DosEnterMustComplete. After a signal that ends the process, the exit-list routines
// are told every removal that was made and not yet told (in the order taken on, a removal
// made out of turn among them) and none that was not made.

// The current directory locked against other processes that lock it: an exclusive lock of
// the directory itself, held from the call until DosUnlockCurrentDirectory or the end of
// the process; no file is made for it, so there is none that someone else could put in its
// way. timeout: how long to wait for another process to let it go, in milliseconds, or
// SEM_INDEFINITE_WAIT; ERROR_TIMEOUT when it still holds it then. Any other failure: the
// lock cannot be taken at all, with DosQueryErrorText's words for it.
constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
APIRET DosLockCurrentDirectory(ULONG timeout);
APIRET DosUnlockCurrentDirectory();

// DosTellEntryAhead tells that DosQueryEntryInfo will be asked for name in directory, after
// the names told before it: the host may read its record ahead of that turn. NO_ERROR: told;
// ERROR_BUSY: as many names wait as the host reads ahead, tell it again after the next
// DosQueryEntryInfo; ERROR_INVALID_NAME: a name that DosQueryEntryInfo refuses; and
// ERROR_NOT_SUPPORTED: this host reads nothing ahead, from now on. DosQueryEntryInfo gives
// a record read ahead only to the next name told, compared whole, with no link followed as
// ever; a name out of that order ends the reading ahead. A wait for a key (KbdCharIn) has
// what was read before it read again after it. The record of a read made ahead is not
// kept for a deletion: a process that deletes the entries it reads tells no names (a
// DosDeleteEntry lets go of those told).
APIRET DosTellEntryAhead(HDIRECTORY directory, const char* name);

#endif
