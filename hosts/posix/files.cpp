// Reading an existing file, writing and closing a handle, and what a handle stands for:
// DosOpen, DosRead, DosWrite, DosClose, DosQueryHType. An HFILE is the host's file
// descriptor.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "deleter.h"
#include "errorcode.h"
#include "hostpath.h"
#include "requests.h"
#include "signals.h"

namespace {

constexpr ULONG file_existed = 1;              // DosOpen's action for an opened file
constexpr ULONG transfer_max = 0x7FFFF000u;    // the most one read or write moves on Linux

int descriptor_of(HFILE handle) {
  return static_cast<int>(handle);
}

APIRET io_error(int error_number, APIRET fault) {
  return host_failure(error_number == EBADF ? ERROR_INVALID_HANDLE : fault, error_number);
}

// A file that another user owns, or that has a second name, can be rewritten while it is
// read by someone who may write it: only the process's own single-linked files are read.
bool own_single_file(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

// Opens without blocking (a FIFO would wait for a writer) and never through a link.
APIRET open_own_file_read_only(const char* host_path, int* descriptor) {
  const int fd = open(host_path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ELOOP) return host_failure(ERROR_ACCESS_DENIED, EACCES);   // a link
    return host_error_from_errno(errno, host_path);
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    const APIRET failed = host_error_from_errno(errno, host_path);
    close(fd);
    return failed;
  }
  if (!own_single_file(status)) {
    close(fd);
    return host_failure(ERROR_ACCESS_DENIED, EACCES);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const APIRET failed = host_error_from_errno(errno, host_path);
    close(fd);
    return failed;
  }
  *descriptor = fd;
  return NO_ERROR;
}

}  // namespace

// The size, the attribute and the extended attributes matter only when a file is created.
APIRET DosOpen(const char* path, HFILE* handle, ULONG* action, ULONG, ULONG, ULONG open_flags,
               ULONG open_mode, void*) {
  host_finish_deletions();   // a service that takes a path (deleter.h)
  const APIRET request = check_open_request(path, handle, open_flags, open_mode);
  if (request != NO_ERROR) return request;

  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  int fd = -1;
  const APIRET opened = open_own_file_read_only(host_path, &fd);
  if (opened != NO_ERROR) return opened;
  *handle = static_cast<HFILE>(fd);
  if (action != nullptr) *action = file_existed;
  return NO_ERROR;
}

// Whether a file's end came before its size: a regular file read to an offset short of it.
bool ended_before_its_size(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const off_t offset = lseek(fd, 0, SEEK_CUR);
  return offset >= 0 && offset < status.st_size;
}

// A read of nothing at an offset short of the file's size is no end of the file, but a
// read that failed (the listing would read as shorter than it is).
APIRET DosRead(HFILE handle, void* buffer, ULONG count, ULONG* actual) {
  if (buffer == nullptr || actual == nullptr) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  const size_t wanted = count > transfer_max ? transfer_max : count;
  ssize_t got;
  do {
    got = read(descriptor_of(handle), buffer, wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return io_error(errno, ERROR_READ_FAULT);
  if (got == 0 && wanted > 0 && ended_before_its_size(descriptor_of(handle)))
    return host_failure_words(ERROR_READ_FAULT, "the file ended early");
  *actual = static_cast<ULONG>(got);
  return NO_ERROR;
}

APIRET DosWrite(HFILE handle, const void* buffer, ULONG count, ULONG* actual) {
  host_ignore_sigpipe();   // a write to a closed pipe fails rather than ends the run
  if ((buffer == nullptr && count != 0) || actual == nullptr) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  const char* bytes = static_cast<const char*>(buffer);
  ULONG written = 0;
  while (written < count) {
    const ULONG left = count - written;
    const ssize_t put = write(descriptor_of(handle), bytes + written,
                              left > transfer_max ? transfer_max : left);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      *actual = written;
      return io_error(errno, ERROR_WRITE_FAULT);
    }
    if (put == 0) {   // no progress and no error: do not spin
      *actual = written;
      return host_failure_words(ERROR_WRITE_FAULT, "wrote nothing");
    }
    written += static_cast<ULONG>(put);
  }
  *actual = written;
  return NO_ERROR;
}

// A socket counts as a pipe, as it is one to whoever writes to it. A terminal is the
// console; /dev/null is NUL.
APIRET DosQueryHType(HFILE handle, ULONG* type, ULONG* attribute) {
  if (type == nullptr || attribute == nullptr) return ERROR_INVALID_PARAMETER;
  struct stat status;
  if (fstat(descriptor_of(handle), &status) != 0) return io_error(errno, ERROR_INVALID_HANDLE);
  *attribute = 0;
  if (S_ISCHR(status.st_mode)) {
    *type = HANDTYPE_DEVICE;
    if (isatty(descriptor_of(handle))) *attribute = DEVATTR_CONSOLE_IN | DEVATTR_CONSOLE_OUT;
    else if (status.st_rdev == makedev(1, 3)) *attribute = DEVATTR_NUL;
  } else if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
    *type = HANDTYPE_PIPE;
  } else {
    *type = HANDTYPE_FILE;
  }
  return NO_ERROR;
}

// On Linux the descriptor is released even when close reports EINTR, so that is no failure.
APIRET DosClose(HFILE handle) {
  if (close(descriptor_of(handle)) != 0 && errno != EINTR)
    return io_error(errno, ERROR_INVALID_HANDLE);
  return NO_ERROR;
}
