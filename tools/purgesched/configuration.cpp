#include "configuration.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "checks.h"
#include "cleaner_contract.h"
#include "noatime.h"
#include "shown.h"

namespace {

// How far a reading judges: a run's, or --check's, which also judges each line's
// directory; and how many files it read.
struct Judging {
  bool directories = false;
  int files = 0;
};

void refuse(const std::string& path, const std::string& why) {
  write_line(2, "dirkeep-purge: " + path + ": " + why);
}

// Whoever may write a configuration steers what root's cleaner deletes (checks.h).
bool safe_to_take(const std::string& path, int fd, const struct stat& status) {
  const std::string unsafe = unsafe_to_take(fd, status);
  if (unsafe.empty()) return true;
  refuse(path, unsafe);
  return false;
}

// "/etc/a.conf" gives "/etc", "/a.conf" gives "/", and a bare "a.conf" gives the current
// directory.
std::string folder_of(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// An open folder that is safe to take, or -1: reported, or missing (*missing set, not
// reported) where missing is not null. The descriptor is the caller's.
int open_folder(const std::string& path, bool* missing) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr && errno == ENOENT) *missing = true;
    else refuse(path, strerror(errno));
    return -1;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    refuse(path, strerror(errno));
    close(fd);
    return -1;
  }
  if (!safe_to_take(path, fd, status)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The whole of a regular file opened at fd, checked as above. A file that ends before the
// size it had when it was taken is refused: its later lines would be lost unseen.
bool read_safe_file(int fd, const std::string& path, std::string* text) {
  struct stat status;
  if (fstat(fd, &status) != 0) {
    refuse(path, strerror(errno));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    refuse(path, "not a regular file");
    return false;
  }
  if (!safe_to_take(path, fd, status)) return false;
  char buffer[8192];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      refuse(path, std::string("cannot read it: ") + strerror(errno));
      return false;
    }
    if (got == 0) break;
    text->append(buffer, static_cast<size_t>(got));
  }
  const auto size = static_cast<size_t>(status.st_size);
  if (text->size() < size) {
    refuse(path, "cannot read it: it ended after " + std::to_string(text->size()) + " of its " +
                     std::to_string(size) + " bytes");
    return false;
  }
  return true;
}

// A file system mounted noatime records no last access: every file there looks as old as
// its creation or last setting, so a daily run would delete the files read every day. Such
// a line runs only when it says that this is meant. The directory as the cleaner takes it
// ('\' separates there too); one that cannot be asked about is the cleaner's to report.
bool access_recorded_or_meant(const PurgeLine& line, std::string* why) {
  std::string host_path = line.directory;
  std::replace(host_path.begin(), host_path.end(), '\\', '/');
  bool noatime = false;
  if (line.noatime_meant || read_noatime_at(host_path.c_str(), &noatime) != 0 || !noatime)
    return true;
  *why = "the directory \"" + line.directory + "\"" + unrecorded_access_end + " (" + noatime_word +
         " after maxdays runs it all the same)";
  return false;
}

// For --check: the line's directory, as the cleaner takes it, is there and is a directory
// (or a link to one). A run leaves this to the line's own run, which fails alone: a
// directory may come and go (a mount, a spool that its program makes), and the other
// lines are still to run.
bool directory_there(const PurgeLine& line, std::string* why) {
  std::string host_path = line.directory;
  std::replace(host_path.begin(), host_path.end(), '\\', '/');
  struct stat status;
  const std::string named = "the directory \"" + line.directory + "\" ";
  if (stat(host_path.c_str(), &status) != 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;   // ENOTDIR: a file on its way
    *why = named + (missing ? std::string("does not exist") : std::string("cannot be examined: ") + strerror(errno));
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    *why = named + "is not a directory";
    return false;
  }
  return true;
}

// Parses each line of text, path's, into *lines: every line that is not valid goes to
// standard error as PATH:N: WHY, and makes the result false. A last line without its line
// end counts.
bool parse_lines(const std::string& path, const std::string& text, std::vector<PurgeLine>* lines,
                Judging* judging) {
  ++judging->files;
  bool valid = true;
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    std::vector<std::string> fields;
    std::string why;
    PurgeLine line;
    line.file = path;
    line.line_number = number;
    if (!split_fields(text.substr(start, end - start), &fields, &why) ||
        (!fields.empty() &&
         (!take_fields(fields, &line, &why) ||
          (judging->directories && !directory_there(line, &why)) ||
          !access_recorded_or_meant(line, &why)))) {
      write_line(2, path + ":" + std::to_string(number) + ": " + why);
      valid = false;
    } else if (!fields.empty()) {
      lines->push_back(line);
    }
    start = end + 1;
  }
  return valid;
}

bool is_drop_in_name(const char* name) {
  const size_t length = strlen(name);
  return name[0] != '.' && length > 5 && strcmp(name + length - 5, ".conf") == 0;
}

// The drop-in names of the open folder, sorted; 0 or the errno of the call that failed.
// readdir ends the folder and fails alike, with a null pointer, and only errno tells the
// two apart: a drop-in that a failed read skipped would go unrun, and unsaid.
int list_drop_ins(int folder, std::vector<std::string>* names) {
  const int listing = dup(folder);
  DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
  if (entries == nullptr) {
    const int open_error = errno;
    if (listing >= 0) close(listing);
    return open_error;
  }
  int read_error = 0;
  while (true) {
    errno = 0;
    const dirent* entry = readdir(entries);
    if (entry == nullptr) {
      read_error = errno;
      break;
    }
    if (is_drop_in_name(entry->d_name)) names->emplace_back(entry->d_name);
  }
  closedir(entries);
  std::sort(names->begin(), names->end());
  return read_error;
}

bool read_drop_ins(int folder, const std::string& folder_path, std::vector<PurgeLine>* lines,
                   Judging* judging) {
  std::vector<std::string> names;
  const int listing_error = list_drop_ins(folder, &names);
  if (listing_error != 0) {
    refuse(folder_path, std::string("cannot read it: ") + strerror(listing_error));
    return false;
  }

  bool valid = true;
  for (const auto& name : names) {
    const std::string path = folder_path + "/" + name;
    std::string why;
    const int fd = open_drop_in(folder, folder_path, name, &why);
    if (fd < 0) {
      refuse(path, why);
      valid = false;
      continue;
    }
    std::string text;
    if (read_safe_file(fd, path, &text)) valid = parse_lines(path, text, lines, judging) && valid;
    else valid = false;
    close(fd);
  }
  return valid;
}

// The file, then its drop-ins: every problem told, false when there was any.
bool read_all(const std::string& file, std::vector<PurgeLine>* lines, Judging* judging) {
  bool valid = true;
  // The folder that holds the file: whoever may write it may put another file in its place.
  const int holder = open_folder(folder_of(file), nullptr);
  if (holder < 0) valid = false;
  else close(holder);

  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    refuse(file, strerror(errno));
    valid = false;
  } else {
    std::string text;
    if (read_safe_file(fd, file, &text)) valid = parse_lines(file, text, lines, judging) && valid;
    else valid = false;
    close(fd);
  }

  const std::string folder_path = drop_in_folder(file);
  bool no_drop_ins = false;   // the folder is optional
  const int folder = open_folder(folder_path, &no_drop_ins);
  if (folder >= 0) {
    valid = read_drop_ins(folder, folder_path, lines, judging) && valid;
    close(folder);
  } else if (!no_drop_ins) {
    valid = false;
  }
  return valid;
}

}  // namespace

std::string drop_in_folder(const std::string& file) {
  const std::string suffix = ".conf";
  // "purge.conf" gives "purge.d"; a name without the suffix, or one that is nothing but the
  // suffix, just gains ".d".
  if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
    return file.substr(0, file.size() - suffix.size()) + ".d";
  return file + ".d";
}

bool read_configuration(const std::string& file, std::vector<PurgeLine>* lines) {
  Judging judging;
  return read_all(file, lines, &judging);
}

bool check_configuration(const std::string& file, std::vector<PurgeLine>* lines, int* files) {
  Judging judging;
  judging.directories = true;
  const bool valid = read_all(file, lines, &judging);
  *files = judging.files;
  return valid;
}
