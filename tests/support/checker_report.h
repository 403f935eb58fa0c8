// The checker's report as it must read for a directory of many files, worked out by the
// test from each file's stamps as they are (statx, no link followed), in listing order, for
// the tests of its reads ahead; and the trees of many files whose stamps are all their own,
// so that a read handed to another name than its own shows in the report.
#ifndef TESTS_SUPPORT_CHECKER_REPORT_H
#define TESTS_SUPPORT_CHECKER_REPORT_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "tool_texts.h"

namespace checker_report {

const std::string header = "\n***  Date Discrepancies EXIST!  ***\n\n";
const std::string pause_prompt = "\nPress any key to continue ... \n";
const std::string cannot_access = "Cannot access information ...\n";
constexpr int entries_per_page = 4;

// A stamp under TZ=UTC0: two-second steps, asctime's layout.
inline std::string date_text(time_t t) {
  t &= ~static_cast<time_t>(1);
  tm broken;
  gmtime_r(&t, &broken);
  char text[32];
  asctime_r(&broken, text);
  return text;
}

inline std::string entry(const std::string& name, const struct statx& s) {
  std::string padded = name;
  if (padded.size() < 30) padded.resize(30, ' ');
  return "Filespec:  " + padded + "\n   Date1:   " + date_text(s.stx_atime.tv_sec) +
         "   Date2:   " + date_text(s.stx_btime.tv_sec) + "   Date3:   " +
         date_text(s.stx_mtime.tv_sec) + "\n";
}

inline bool all_differ(const struct statx& s) {
  const long long access = s.stx_atime.tv_sec / 2, birth = s.stx_btime.tv_sec / 2,
                  write = s.stx_mtime.tv_sec / 2;
  return access != birth && access != write && birth != write;
}

inline bool read_stamps(const std::string& path, struct statx* s) {
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_ATIME | STATX_BTIME | STATX_MTIME,
               s) == 0;
}

// What the report says of one name read: its entry when its stamps all differ, after the
// header for the first, and a page pause after every fourth.
inline void append(const std::string& name, const struct statx& s, int* reported, std::string* text) {
  if (!all_differ(s)) return;
  if (*reported == 0) *text += header;
  *text += entry(name, s);
  if (++*reported % entries_per_page == 0) *text += pause_prompt;
}

// The report body for the names of dir in listing order, from their stamps now: a name
// that is gone, or one of unreadable, gets the notice; after every fourth entry reported
// the page pause, whose key a run without a terminal does not wait for. reported_before:
// the entries reported before these names, the header among them when there were any.
inline std::string body(const std::string& dir, const std::vector<std::string>& names,
                        const std::set<std::string>& unreadable = {}, int reported_before = 0) {
  std::string text;
  int reported = reported_before;
  for (const std::string& name : names) {
    struct statx s;
    if (unreadable.count(name) != 0 || !read_stamps(dir + "/" + name, &s)) {
      text += cannot_access;
      continue;
    }
    append(name, s, &reported, &text);
  }
  return text;
}

// The whole report of a run without a terminal, body given.
inline std::string whole(const std::string& body_text) {
  const bool found = body_text.find("Filespec:") != std::string::npos;
  return body_text + (found ? discrepancies : no_discrepancies) + system_line();
}

// count files in dir, named by name_of(1) to name_of(count) in listing order: file i last
// accessed 4i seconds after 2020-01-01 and last written 4i seconds before it, born now,
// so that its three stamps all differ and are its own; every third one has its access
// equal to its write, and is not reported.
template <typename NameOf>
std::vector<std::string> make_tree(const std::string& dir, int count, NameOf name_of) {
  const time_t base = utc(2020, 1, 1);
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    names.push_back(name_of(i));
    const std::string path = dir + "/" + names.back();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || close(fd) != 0) throw std::runtime_error("cannot make " + path);
    const time_t access = base + 4 * i;
    set_times(path, access, i % 3 == 0 ? access : base - 4 * i);
  }
  return names;
}

// F0000001.DOC ...: 8.3 names; app-000001.log ...: names as a log directory holds them.
inline std::string short_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%07d.DOC", i % 10000000);
  return name;
}

inline std::string log_name(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "app-%06d.log", i % 1000000);
  return name;
}

}  // namespace checker_report

#endif
