/*
 * Adds a system account for one test and deletes it with the object. The constructor stops at the
 * first obstacle and leaves the reason in why_not_; added_ and made_ are separate so that an
 * account which was added but cannot be used is still deleted. become changes the calling process
 * for good, so reaches calls it in a forked child.
 */
#include "throwaway_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "child_process.h"
#include "run.h"

namespace {

const char useradd[] = "/usr/sbin/useradd";
const char userdel[] = "/usr/sbin/userdel";
const char groupdel[] = "/usr/sbin/groupdel";

// useradd and userdel give these when another one holds the lock on /etc/passwd or
// /etc/group: tests run side by side, so that is worth waiting for.
bool lock_busy(int status) { return status == 1 || status == 10; }

int run_account_tool(const char* tool, const std::vector<std::string>& args) {
  int status = -1;
  // Up to 50 tries with 100 ms between them allow about 5 s of sleeping; the last status is
  // returned even if still busy.
  for (int attempt = 0; attempt < 50; ++attempt) {
    status = run_program(tool, args).exit_status;
    if (!lock_busy(status)) break;
    usleep(100 * 1000);
  }
  return status;
}

}  // namespace

ThrowawayUser::ThrowawayUser(const std::string& role) {
  if (geteuid() != 0) {
    why_not_ = "adding a throwaway user needs root";
    return;
  }
  if (access(useradd, X_OK) != 0 || access(userdel, X_OK) != 0) {
    why_not_ = "no useradd or userdel on this machine";
    return;
  }
  // The process id keeps parallel test processes apart: role "a" in process 1234 gives "dka1234".
  // Two live users in one process need different roles.
  name_ = "dk" + role + std::to_string(getpid());
  const int status = run_account_tool(
      useradd, {"--no-create-home", "--user-group", "--shell", "/usr/sbin/nologin", name_});
  if (status != 0) {
    why_not_ = "useradd " + name_ + " failed with status " + std::to_string(status);
    return;
  }
  added_ = true;   // from here on the destructor removes it
  const passwd* entry = getpwnam(name_.c_str());
  // uid_ 0 stands for no user in become, so an account with that id is refused.
  if (entry == nullptr || entry->pw_uid == 0) {
    why_not_ = "the added user " + name_ + " cannot be looked up";
    return;
  }
  uid_ = entry->pw_uid;
  gid_ = entry->pw_gid;
  made_ = true;
}

ThrowawayUser::~ThrowawayUser() {
  if (!added_) return;
  run_account_tool(userdel, {name_});
  // userdel may have removed the user's group already; groupdel runs only if it is still there.
  if (getgrnam(name_.c_str()) != nullptr && access(groupdel, X_OK) == 0)
    run_account_tool(groupdel, {name_});
}

bool ThrowawayUser::become() const {
  // The user id goes last: once root is given up, the groups can no longer be changed.
  return uid_ != 0 && setgroups(0, nullptr) == 0 && setgid(gid_) == 0 && setuid(uid_) == 0;
}

bool ThrowawayUser::reaches(const std::string& path, bool write) const {
  Forked probe([this, path, write] {
    _exit(become() && access(path.c_str(), write ? W_OK | X_OK : X_OK) == 0 ? 0 : 1);
  });
  return probe.wait() == 0;
}
