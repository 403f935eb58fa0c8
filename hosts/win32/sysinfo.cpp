// DosQuerySysInfo for the version numbers: Windows' own, major and minor. RtlGetVersion
// reports them as they are; GetVersionEx reports what the program's manifest declares it
// was made for.
#include <string.h>

#include "win32.h"

#include "requests.h"

extern "C" NTSYSAPI NTSTATUS NTAPI RtlGetVersion(PRTL_OSVERSIONINFOW version);

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG buffer_size) {
  ULONG count = 0;
  const APIRET request = check_sysinfo_request(first, last, buffer, buffer_size, &count);
  if (request != NO_ERROR) return request;

  RTL_OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!NT_SUCCESS(RtlGetVersion(&version))) return ERROR_INVALID_PARAMETER;
  const ULONG values[2] = {version.dwMajorVersion, version.dwMinorVersion};   // from QSV_VERSION_MAJOR
  memcpy(buffer, &values[first - QSV_VERSION_MAJOR], count * sizeof(ULONG));
  return NO_ERROR;
}
