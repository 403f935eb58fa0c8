/*
 * Gives tests real files to work on: a private directory that lives as long as its TempDir, and
 * free functions that write, stamp, list and inspect entries by path. A failure to make the
 * directory, write a file or set its stamps throws and so stops the test, while make_socket and
 * set_acl report failure in their result.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run.h"

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/dirkeep-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs the string's own writable buffer; path_ is
  // taken only after that.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Restore write permission first, so that tests may leave read-only folders behind.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The mode changes before increment steps into the folder, so one left at mode 0000 can still
    // be opened. Links are passed over because chmod follows them and would change a target
    // outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
  }
  chmod(path_.c_str(), 0700);
  std::filesystem::remove_all(path_, ignored);
}

bool make_socket(const std::string& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The terminating null must fit too: with a sun_path of 108 bytes, 107 characters pass and 108
  // are refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

void add_file(const std::string& path, time_t stamp) {
  write_file(path, "content of " + path);
  // Stamped last, since writing the content sets the modification time to the present.
  set_times(path, stamp, stamp);
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("write " + path);
}

// A file that cannot be opened reads as "", just like an empty one.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void set_times(const std::string& path, time_t access, time_t modification) {
  timespec times[2] = {{access, 0}, {modification, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + path);
}

time_t utc(int year, int month, int day, int hours, int minutes, int seconds) {
  tm t{};
  // tm counts years from 1900 and months from 0: 1 March 2024 becomes tm_year 124 and tm_mon 2.
  // timegm reads the fields as UTC, whatever TZ says.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hours;
  t.tm_min = minutes;
  t.tm_sec = seconds;
  return timegm(&t);
}

std::string set_acl(const std::vector<std::string>& args, const std::string& path) {
  const std::string setfacl = "/usr/bin/setfacl";
  if (access(setfacl.c_str(), X_OK) != 0) return "no " + setfacl + " (Debian package acl)";
  std::vector<std::string> all = args;
  all.push_back(path);
  const RunResult result = run_program(setfacl, all);
  if (result.exit_status == 0) return "";
  return "setfacl cannot set an ACL on " + path + ": " + result.err;
}
