#include "writers.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "descriptor_entry.h"

namespace {

// The kernel's form of an access ACL (linux/posix_acl_xattr.h), little-endian:
//   u32 version (2), then for each entry: u16 tag, u16 perm, u32 id
// with an id only for the named entries; user::, group:: and other:: are the mode's three
// sets, and a mask:: entry, present whenever there is a named one, caps the named entries
// and group:: alike.
constexpr char access_acl_name[] = "system.posix_acl_access";
constexpr uint32_t acl_version = 2;
constexpr size_t acl_header_bytes = 4;
constexpr size_t acl_entry_bytes = 8;
constexpr uint16_t tag_user_obj = 0x01;
constexpr uint16_t tag_user = 0x02;
constexpr uint16_t tag_group_obj = 0x04;
constexpr uint16_t tag_group = 0x08;
constexpr uint16_t tag_mask = 0x10;
constexpr uint16_t tag_other = 0x20;
// More entries than an ext4 block holds (about 500); a longer ACL is a read that failed.
constexpr size_t acl_entries_max = 1024;
constexpr size_t acl_bytes_max = acl_header_bytes + acl_entries_max * acl_entry_bytes;

uint32_t little_endian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// The ACL's bytes into acl; returns their count, 0 for none, or -errno. An O_PATH
// descriptor gives no extended attribute (EBADF): its file is named by its /proc entry,
// which the kernel resolves to that file whatever happens to its path, or else, for a
// directory, opened anew from the descriptor itself.
ssize_t read_acl_bytes(int fd, bool directory, unsigned char* acl) {
  ssize_t got = fgetxattr(fd, access_acl_name, acl, acl_bytes_max);
  if (got < 0 && errno == EBADF) {
    char proc_entry[descriptor_entry_size];
    name_descriptor_entry(fd, proc_entry);
    got = getxattr(proc_entry, access_acl_name, acl, acl_bytes_max);
    if (got < 0 && errno == ENOENT && directory) {
      const int opened = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (opened < 0) return -errno;
      got = fgetxattr(opened, access_acl_name, acl, acl_bytes_max);
      const int failure = errno;
      close(opened);
      errno = failure;
    }
  }
  if (got >= 0) return got;
  if (errno == ENODATA || errno == ENOTSUP) return 0;   // no ACL, or no file system for one
  return -errno;
}

bool trusted_user(uint32_t id, uid_t trusted_uid) { return id == 0 || id == trusted_uid; }

// Who may write by the ACL's entries; false when they are not in the kernel's form.
bool judge_acl(const unsigned char* acl, size_t bytes, uid_t trusted_uid, Writers* writers) {
  if (bytes < acl_header_bytes || (bytes - acl_header_bytes) % acl_entry_bytes != 0 ||
      little_endian(acl, 4) != acl_version)
    return false;
  unsigned mask = acl_read | acl_write | acl_execute;   // no mask: nothing is capped
  unsigned group_obj = 0;
  for (size_t at = acl_header_bytes; at < bytes; at += acl_entry_bytes)
    if (little_endian(acl + at, 2) == tag_mask) mask = little_endian(acl + at + 2, 2);
  for (size_t at = acl_header_bytes; at < bytes; at += acl_entry_bytes) {
    const uint32_t tag = little_endian(acl + at, 2);
    const unsigned perm = little_endian(acl + at + 2, 2);
    const uint32_t id = little_endian(acl + at + 4, 4);
    if (tag == tag_group_obj) group_obj = perm;
    if (tag == tag_other) writers->others = (perm & acl_write) != 0;
    const bool named_writer = (perm & mask & acl_write) != 0 &&
                              ((tag == tag_user && !trusted_user(id, trusted_uid)) ||
                               (tag == tag_group && id != 0));
    if (named_writer && writers->named_tag == 0) {
      writers->named_tag = tag == tag_user ? 'u' : 'g';
      writers->named_id = id;
      writers->named_perm = perm;
    }
    if (tag != tag_user_obj && tag != tag_user && tag != tag_group_obj && tag != tag_group &&
        tag != tag_mask && tag != tag_other)
      return false;
  }
  writers->owning_group = (group_obj & mask & acl_write) != 0;
  return true;
}

}  // namespace

int read_writers(int fd, const struct stat& status, uid_t trusted_uid, Writers* writers) {
  *writers = Writers{(status.st_mode & S_IWGRP) != 0, (status.st_mode & S_IWOTH) != 0, 0, 0, 0};
  unsigned char acl[acl_bytes_max];
  const ssize_t bytes = read_acl_bytes(fd, S_ISDIR(status.st_mode), acl);
  if (bytes < 0) return static_cast<int>(-bytes);
  if (bytes == 0) return 0;
  return judge_acl(acl, static_cast<size_t>(bytes), trusted_uid, writers) ? 0 : EINVAL;
}

void spell_permissions(unsigned perm, char* text) {
  text[0] = (perm & acl_read) != 0 ? 'r' : '-';
  text[1] = (perm & acl_write) != 0 ? 'w' : '-';
  text[2] = (perm & acl_execute) != 0 ? 'x' : '-';
  text[3] = '\0';
}
