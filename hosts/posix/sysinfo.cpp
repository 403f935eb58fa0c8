// DosQuerySysInfo for the version numbers: the host kernel's release, major and minor.
#include <errno.h>
#include <string.h>
#include <sys/utsname.h>

#include "errorcode.h"
#include "requests.h"
#include "sysinfo.h"

namespace {

constexpr ULONG ulong_max = 0xFFFFFFFFu;

// Reads a decimal number at *text and moves past it; saturates rather than wraps.
ULONG read_decimal(const char** text) {
  ULONG value = 0;
  for (; **text >= '0' && **text <= '9'; ++*text) {
    const ULONG digit = static_cast<ULONG>(**text - '0');
    value = value > (ulong_max - digit) / 10 ? ulong_max : value * 10 + digit;
  }
  return value;
}

}  // namespace

void parse_kernel_release(const char* release, ULONG* major, ULONG* minor) {
  *major = read_decimal(&release);
  *minor = 0;
  if (*release == '.') {
    ++release;
    *minor = read_decimal(&release);
  }
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG buffer_size) {
  ULONG count = 0;
  const APIRET request = check_sysinfo_request(first, last, buffer, buffer_size, &count);
  if (request != NO_ERROR) return request;

  utsname host;
  if (uname(&host) != 0) return host_failure(ERROR_INVALID_PARAMETER, errno);
  ULONG values[2];   // indexed from QSV_VERSION_MAJOR
  parse_kernel_release(host.release, &values[0], &values[1]);
  memcpy(buffer, &values[first - QSV_VERSION_MAJOR], count * sizeof(ULONG));
  return NO_ERROR;
}
