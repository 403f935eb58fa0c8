// The one command line this interpreter understands: /c DIR /b FILESPEC > FILE.
#ifndef CMD_PARSE_H
#define CMD_PARSE_H

#include <string>

struct ListingCommand {
  std::string filespec;   // as written, quotes removed
  std::string output;     // the redirection target, as written
};

// The directory and pattern that the listing is made from.
struct ListingSource {
  std::string directory;  // as written, for the walk to read ("." for the current directory)
  std::string pattern;    // the last component; empty lists every entry
};

// Joins the arguments after the program name with single blanks, so that the command
// may come as one argument or spread over several.
std::string join_arguments(int argc, const char* const* argv);

// Parses line as "/c DIR /b FILESPEC > FILE" (keywords in any letter case, blanks between
// the words, FILESPEC and FILE bare or in double quotes): true with command filled, false
// for any other line.
bool parse_listing_command(const std::string& line, ListingCommand* command);

// Translates an OS/2 path into host terms in *host_path: '\' becomes '/'. False for a path
// with a drive prefix.
bool to_host_path(const std::string& os2_path, std::string* host_path);

// Tells whether an OS/2 path has a drive prefix, which names no location on this host.
bool names_a_drive(const std::string& os2_path);

// Splits a file specification at its last '/' or '\' into directory and pattern. The
// directory part stays as written: whether a '\' in it separates names is the walk's to
// decide (pathwalk.h), as it is for the directory that the tools hold.
ListingSource split_filespec(const std::string& filespec);

#endif
