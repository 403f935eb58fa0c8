// What sysinfo.cpp reads DosQuerySysInfo's version numbers from: the kernel's release.
#ifndef OS2HOST_POSIX_SYSINFO_H
#define OS2HOST_POSIX_SYSINFO_H

#include "os2.h"

// Parses the kernel's major and minor version from its release: "6.1.0-18-amd64" gives 6
// and 1; a number that is missing gives 0, one too large for 32 bits the largest value.
void parse_kernel_release(const char* release, ULONG* major, ULONG* minor);

#endif
