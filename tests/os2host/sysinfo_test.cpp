// DosQuerySysInfo for the version numbers, and the release parsing behind it.
#include <sys/utsname.h>

#include <gtest/gtest.h>

#include "sysinfo.h"
#include "os2.h"

namespace {

// Reading stops at the first character that does not fit, and a number not found counts as 0:
// "3.x" gives 3 and 0. A number too large for a ULONG is held at the maximum, and the minor number
// after it is still read.
TEST(KernelRelease, MajorAndMinorNumbers) {
  const struct {
    const char* release;
    ULONG major, minor;
  } cases[] = {
      {"6.1.0-18-amd64", 6, 1}, {"5.10.0", 5, 10}, {"4.19", 4, 19}, {"6.18.44-fc", 6, 18},
      {"7", 7, 0},              {"3.x", 3, 0},     {"", 0, 0},      {"linux", 0, 0},
      {"99999999999.2", 0xFFFFFFFFu, 2},
  };
  for (const auto& c : cases) {
    // Starting at 1 makes an output left unwritten show up in the rows that expect 0.
    ULONG major = 1, minor = 1;
    parse_kernel_release(c.release, &major, &minor);
    EXPECT_EQ(major, c.major) << c.release;
    EXPECT_EQ(minor, c.minor) << c.release;
  }
}

TEST(DosQuerySysInfo, GivesTheHostKernelsVersion) {
  utsname host;
  ASSERT_EQ(uname(&host), 0);
  ULONG major = 0, minor = 0;
  parse_kernel_release(host.release, &major, &minor);

  // The 77 lies just past the 8 bytes offered, so it must survive the call.
  ULONG values[3] = {0, 0, 77};
  ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, values, 8), NO_ERROR);
  EXPECT_EQ(values[0], major);
  EXPECT_EQ(values[1], minor);
  EXPECT_EQ(values[2], 77u);
  ULONG only = 0;
  // A range of one index fills the first slot of the buffer, whichever index it is.
  ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MINOR, &only, sizeof only), NO_ERROR);
  EXPECT_EQ(only, minor);
}

// Two values need 8 bytes and one needs 4, so 7 and 3 are each one short. The index cases offer 16
// bytes, which leaves the range itself as the only reason: an end outside the version indexes, or
// a first index after the last.
TEST(DosQuerySysInfo, RefusesOtherIndexesAndSmallBuffers) {
  ULONG values[4] = {};
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, values, 7), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MAJOR, values, 3), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(10, QSV_VERSION_MINOR, values, 16), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, 13, values, 16), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MAJOR, values, 16), ERROR_INVALID_PARAMETER);
}

}  // namespace
