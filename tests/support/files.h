// Temporary directories and files with chosen stamps, for tests on real files.
#ifndef TESTS_SUPPORT_FILES_H
#define TESTS_SUPPORT_FILES_H

#include <ctime>
#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
bool exists(const std::string& path);                  // the entry itself (lstat)
std::vector<std::string> list_dir(const std::string& dir);   // sorted, without . and ..

// A Unix socket bound at path, its descriptor closed: an entry of that kind, for the tests
// of what the tools do with one. False when it cannot be made.
bool make_socket(const std::string& path);

// Runs setfacl with args and path (setfacl -m u:4242:rwx PATH). Returns "" when it did,
// else why not, for a test to skip with: no setfacl (Debian package acl), or a file
// system without ACLs.
std::string set_acl(const std::vector<std::string>& args, const std::string& path);

// A file at path holding "content of PATH", last accessed and written at stamp.
void add_file(const std::string& path, time_t stamp);

// Sets access and modification times (seconds since the epoch) of the entry itself.
void set_times(const std::string& path, time_t access, time_t modification);

// Seconds since the epoch for a UTC date and time.
time_t utc(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0);

#endif
