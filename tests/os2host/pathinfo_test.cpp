// DosQueryPathInfo on real entries whose stamps the tests set, under a fixed zone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "hostpath.h"
#include "os2.h"

namespace {

// Central European: one hour east of UTC, two in summer.
constexpr char test_zone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Year since 1980 goes in the top seven bits, month in the next four, day in the low five: 15 July
// 2024 is 44<<9 | 7<<5 | 15 = 0x58EF. Seven bits end at 127, hence 2107 as the last year that
// packs.
USHORT packed_date(int year, int month, int day) {
  return static_cast<USHORT>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are halved to fit five bits, so an odd second packs as the even one below it: 12:20:31
// and 12:20:30 both give 0x628F.
USHORT packed_time(int hours, int minutes, int seconds) {
  return static_cast<USHORT>((hours << 11) | (minutes << 5) | (seconds / 2));
}

class PathInfo : public ::testing::Test {
 protected:
  // The old zone is copied into a string because setenv may invalidate the pointer getenv
  // returned. tzset makes the new zone take effect, since localtime_r need not read TZ by itself.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    had_zone_ = zone != nullptr;
    if (had_zone_) saved_zone_ = zone;
    setenv("TZ", test_zone, 1);
    tzset();
  }
  // A zone that was unset is removed again rather than set to an empty string, which is a
  // different setting.
  void TearDown() override {
    if (had_zone_) setenv("TZ", saved_zone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // call the caller goes on with the record as the call left it, zeroed beforehand.
  FILESTATUS3 query(const std::string& path) {
    FILESTATUS3 record = {};
    EXPECT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &record, sizeof record), NO_ERROR)
        << path;
    return record;
  }
  TempDir dir_;

 private:
  bool had_zone_ = false;
  std::string saved_zone_;
};

struct StampCase {
  const char* what;
  time_t instant;
  USHORT date;
  USHORT time;
};

TEST_F(PathInfo, StampsPackAsLocalTimeHeldToThePackedRange) {
  // 0x0021 is year 0, month 1, day 1, so 1 January 1980. A stamp outside the packed range takes
  // the nearest end, date and time together: 2108 becomes 31 December 2107, 23:59:58, not midnight
  // of that day.
  const USHORT first_date = 0x0021, first_time = 0;
  const USHORT last_date = packed_date(2107, 12, 31), last_time = packed_time(23, 59, 58);
  const StampCase cases[] = {
      {"summer time", utc(2024, 7, 15, 10, 20, 31), packed_date(2024, 7, 15), packed_time(12, 20, 30)},
      {"winter time, odd second", utc(2001, 1, 2, 3, 4, 5), packed_date(2001, 1, 2), packed_time(4, 4, 4)},
      {"1979 in UTC, 1980 here", utc(1979, 12, 31, 23, 30, 0), packed_date(1980, 1, 1), packed_time(0, 30, 0)},
      {"last second before 1980 here", utc(1979, 12, 31, 22, 59, 59), first_date, first_time},
      {"long before 1980", utc(1960, 5, 5, 12, 0, 0), first_date, first_time},
      {"last second of 2107 here", utc(2107, 12, 31, 22, 59, 59), last_date, last_time},
      {"2108 here, 2107 in UTC", utc(2107, 12, 31, 23, 0, 0), last_date, last_time},
      {"long after 2107", utc(2300, 6, 1, 0, 0, 0), last_date, last_time},
  };
  const std::string file = dir_ / "f";
  write_file(file, "");
  for (const auto& c : cases) {
    // The access stamp stays the same in every case, 05:06:08 UTC in March and so 06:06:08 here.
    // It shows that holding the write stamp to the range leaves the other stamp alone.
    set_times(file, utc(2010, 3, 4, 5, 6, 8), c.instant);
    const FILESTATUS3 record = query(file);
    EXPECT_EQ(record.fdateLastWrite, c.date) << c.what;
    EXPECT_EQ(record.ftimeLastWrite, c.time) << c.what;
    EXPECT_EQ(record.fdateLastAccess, packed_date(2010, 3, 4)) << c.what;
    EXPECT_EQ(record.ftimeLastAccess, packed_time(6, 6, 8)) << c.what;
  }
}

// The same instant packed again after the program has changed its zone: the new zone's
// wall clock, however recently the instant was packed under the old one.
TEST_F(PathInfo, StampsFollowAChangeOfZone) {
  const std::string file = dir_ / "f";
  write_file(file, "");
  set_times(file, utc(2010, 3, 4, 5, 6, 8), utc(2024, 7, 15, 10, 20, 30));
  // The third reading goes back to the first zone: 12:20:30, then 10:20:30, then 12:20:30 again. A
  // result kept from either earlier zone would fail one of the later readings.
  const struct {
    const char* zone;
    USHORT time;
  } readings[] = {{test_zone, packed_time(12, 20, 30)},
                  {"UTC0", packed_time(10, 20, 30)},
                  {test_zone, packed_time(12, 20, 30)}};
  for (const auto& reading : readings) {
    setenv("TZ", reading.zone, 1);
    tzset();
    EXPECT_EQ(query(file).ftimeLastWrite, reading.time) << reading.zone;
  }
}

// Setting both stamps to 2000 after the file is made separates birth from last write: a creation
// date copied from the write stamp would read 2000. A zero date cannot be a real one, as month and
// day start at 1.
TEST_F(PathInfo, CreationIsTheBirthTimeOrZero) {
  const time_t before = time(nullptr);
  const std::string file = dir_ / "born";
  write_file(file, "");
  set_times(file, utc(2000, 1, 1), utc(2000, 1, 1));
  const FILESTATUS3 record = query(file);
  if (record.fdateCreation == 0 && record.ftimeCreation == 0) return;   // no birth time kept
  tm local;
  localtime_r(&before, &local);
  EXPECT_EQ(record.fdateCreation, packed_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

// Target and link differ in kind and in dates, so following the link would show 2001 and the
// directory bit. Only that bit is tested, which leaves the link's other attributes open.
TEST_F(PathInfo, ASymbolicLinkGivesItsOwnStampsAndKind) {
  const std::string target = dir_ / "target";
  mkdir(target.c_str(), 0755);
  set_times(target, utc(2001, 1, 1), utc(2001, 1, 1));
  const std::string link = dir_ / "link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  set_times(link, utc(2020, 2, 2, 11, 0, 0), utc(2021, 3, 3, 11, 0, 0));
  const FILESTATUS3 record = query(link);
  EXPECT_EQ(record.fdateLastWrite, packed_date(2021, 3, 3));
  EXPECT_EQ(record.ftimeLastWrite, packed_time(12, 0, 0));
  EXPECT_EQ(record.fdateLastAccess, packed_date(2020, 2, 2));
  EXPECT_EQ(record.attrFile & FILE_DIRECTORY, 0u);
}

TEST_F(PathInfo, SizesAndAttributes) {
  const std::string text = dir_ / "text";
  write_file(text, "hello");
  const std::string read_only = dir_ / "ro";
  write_file(read_only, "");
  chmod(read_only.c_str(), 0444);
  const std::string huge = dir_ / "huge";   // sparse, larger than 32 bits can count
  const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
  // 5<<30 is 5,368,709,120 bytes. Cut to 32 bits it would read as 1 GiB, so the size has to stop
  // at 0xFFFFFFFF instead. The LL suffix keeps the shift itself from overflowing an int.
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
  close(fd);

  FILESTATUS3 record = query(text);
  EXPECT_EQ(record.cbFile, 5u);
  EXPECT_EQ(record.attrFile, 0u);
  EXPECT_EQ(query(read_only).attrFile, FILE_READONLY);
  EXPECT_EQ(query(dir_.path()).attrFile, FILE_DIRECTORY);
  record = query(huge);
  EXPECT_EQ(record.cbFile, 0xFFFFFFFFu);
  // The file holds no data, so an allocation under 1 MiB shows that this field is not taken from
  // the length.
  EXPECT_LT(record.cbFileAlloc, 1u << 20);
}

TEST_F(PathInfo, BackslashesSeparateLikeSlashes) {
  write_file(dir_ / "f", "");
  std::string path = dir_ / "f";
  for (auto& c : path)
    if (c == '/') c = '\\';
  // The check is the NO_ERROR expectation inside query. The leading slash was turned too, so an
  // absolute path may begin with a backslash.
  query(path);
}

TEST_F(PathInfo, RefusalsAndMissingEntries) {
  write_file(dir_ / "a*b", "");   // a matching name exists, and is still refused
  write_file(dir_ / "file", "");
  const std::string too_long = dir_.path() + "/" + std::string(host_path_max, 'x');
  // Each row has one reason to be refused. The drive row with a lower-case letter names a file
  // that exists after the colon, and the last two rows use an existing file, so only the level or
  // the size can be at fault.
  struct Case {
    std::string path;
    ULONG level;
    ULONG size;
    APIRET expected;
  } cases[] = {
      {dir_ / "a*b", FIL_STANDARD, 24, ERROR_INVALID_NAME},
      {dir_ / "a?b", FIL_STANDARD, 24, ERROR_INVALID_NAME},
      {"C:\\file", FIL_STANDARD, 24, ERROR_INVALID_DRIVE},
      {"c:" + dir_.path() + "/file", FIL_STANDARD, 24, ERROR_INVALID_DRIVE},
      {dir_ / "missing", FIL_STANDARD, 24, ERROR_FILE_NOT_FOUND},
      {dir_ / "nodir/missing", FIL_STANDARD, 24, ERROR_PATH_NOT_FOUND},
      {dir_ / "file/below", FIL_STANDARD, 24, ERROR_PATH_NOT_FOUND},
      {"", FIL_STANDARD, 24, ERROR_PATH_NOT_FOUND},
      {too_long, FIL_STANDARD, 24, ERROR_FILENAME_EXCED_RANGE},
      {dir_ / "file", 2, 24, ERROR_INVALID_LEVEL},
      {dir_ / "file", FIL_STANDARD, 23, ERROR_BUFFER_OVERFLOW},
  };
  for (const auto& c : cases) {
    // The buffer is larger than any size passed, so even a call that ignored the size check by a
    // few bytes would stay inside it.
    unsigned char buffer[32] = {};
    EXPECT_EQ(DosQueryPathInfo(c.path.c_str(), c.level, buffer, c.size), c.expected)
        << c.path.substr(0, 80);
  }
}

}  // namespace
