// A small tmpfs mounted for one test, with the access-time mode it needs, and always
// unmounted when the test ends, whether it passes or fails.
#ifndef TESTS_SUPPORT_MOUNT_H
#define TESTS_SUPPORT_MOUNT_H

#include <string>

// How the mount records a file's last access, as mount(8) names the options.
enum class AccessMode { noatime, relatime, strictatime, lazytime };

const char* access_mode_name(AccessMode mode);

// Mounts a tmpfs of 4 MiB on the existing directory path (mode 0755), needing root or
// CAP_SYS_ADMIN. made() is false when the mount was refused, or when the file system does
// not report the mode asked for; why_not() then says why, for a skipped test.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& path, AccessMode mode);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool made() const { return made_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string path_;
  std::string why_not_;
  bool mounted_ = false;
  bool made_ = false;
};

#endif
