// cmd: the command interpreter that stands in for CMD.EXE on a POSIX host. It understands
// one command, /c DIR /b FILESPEC > FILE, runs nothing and expands nothing else.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "dir.h"
#include "name_list.h"
#include "output.h"
#include "parse.h"
#include "terminal.h"
#include "terminal_locale.h"

namespace {

constexpr int exit_failure = 1;

// Messages are one line whatever the command held; on a terminal, no character of a name
// in them acts on the terminal either (terminal.h).
std::string printable(const std::string& text) {
  std::string shown(text.size() + 1, '\0');   // a character shown as '?' takes no more room
  if (isatty(STDERR_FILENO) != 0) {
    shown.resize(static_cast<std::size_t>(
        terminal_shown(text.c_str(), terminal_reading_of_locale(), &shown[0], static_cast<int>(shown.size()))));
    return shown;
  }
  shown = text;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return shown;
}

int fail(const char* what, const std::string& subject, const char* reason) {
  std::fprintf(stderr, "cmd: %s%s%s%s\n", what, subject.empty() ? "" : " ",
               printable(subject).c_str(), reason);
  return exit_failure;
}

int fail_with_errno(const char* what, const std::string& subject, int error_number) {
  const std::string reason = std::string(": ") + std::strerror(error_number);
  return fail(what, subject, reason.c_str());
}

// A path of the listing as this host names it, for the messages: '\' separates names here
// (a name that holds one as it stands is refused as ambiguous before this is shown).
std::string host_named(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The walk's refusal (pathwalk.h) in words, with what to do about it.
std::string why_refused(int refused, const WalkRefusal& refusal) {
  char words[PATH_MAX + 256];
  walk_refusal_words(refused, refusal, words, sizeof words);
  return ": " + printable(words);
}

int list_as_asked(int argc, char** argv) {
  ListingCommand command;
  if (!parse_listing_command(join_arguments(argc, argv), &command))
    return fail("only /c DIR /b FILESPEC > FILE is understood", "", "");

  std::string host_output;
  if (names_a_drive(command.filespec)) return fail("no drive on this host:", command.filespec, "");
  if (!to_host_path(command.output, &host_output))
    return fail("no drive on this host:", command.output, "");
  const ListingSource source = split_filespec(command.filespec);

  // The listing file exists before the directory is read, as after a shell redirection,
  // so a listing of its own directory may name it.
  int fd = -1;
  const int opened = open_listing_file(host_output.c_str(), &fd);
  if (opened == listing_file_is_device)
    return fail("cannot replace", host_output, ": a device");
  if (opened != 0) return fail_with_errno("cannot create", host_output, opened);

  NameList names;
  WalkRefusal refusal;
  const int read = read_matching_names(source, &names, &refusal);
  if (read != 0) {
    close_listing_file(fd);
    const std::string directory = host_named(source.directory);
    if (read < 0) return fail("cannot read directory", directory, why_refused(read, refusal).c_str());
    return fail_with_errno("cannot read directory", directory, read);
  }
  names.sort_by_name();
  const int written = write_listing(fd, names);
  const int closed = close_listing_file(fd);
  if (written == listing_file_wrote_nothing) return fail("cannot write", host_output, ": wrote nothing");
  if (written != 0) return fail_with_errno("cannot write", host_output, written);
  if (closed != 0) return fail_with_errno("cannot write", host_output, closed);
  return 0;
}

}  // namespace

// The names of a directory are held in memory to be sorted: when it runs out, cmd says so
// and fails, as for any other listing it cannot make.
int main(int argc, char** argv) {
  try {
    return list_as_asked(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("cannot list", "", ": out of memory");
  }
}
