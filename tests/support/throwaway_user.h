// Throwaway users for tests that need a second account on the machine, and as_user,
// which runs a program as one of them.
#ifndef TESTS_SUPPORT_THROWAWAY_USER_H
#define TESTS_SUPPORT_THROWAWAY_USER_H

#include <sys/types.h>

#include <string>

const std::string as_user = AS_USER_PATH;

// A user added for one test and removed again when this goes out of scope. made() is
// false, with the reason, where no user can be added (not root, no useradd).
class ThrowawayUser {
 public:
  explicit ThrowawayUser(const std::string& role);
  ~ThrowawayUser();
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;
  bool made() const { return made_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // Makes the calling process this user, no supplementary groups; false on failure.
  bool become() const;
  // Whether this user may pass through path and, with write, also create entries in it.
  bool reaches(const std::string& path, bool write) const;

 private:
  std::string name_;
  std::string why_not_;
  bool added_ = false;   // useradd succeeded: userdel at the end
  bool made_ = false;    // and the user can be taken on
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

#endif
