// The fixed limits of the frame's buffers, named once; a tool names its own pattern limit
// and sizes its command buffer from it.
#ifndef FRAME_BUFFER_LIMITS_H
#define FRAME_BUFFER_LIMITS_H

#include "cleaner_contract.h"

constexpr int path_prefix_max    = 100;                  // characters taken from pathspec
constexpr int path_prefix_size   = path_prefix_max + 2;  // and a closing backslash, terminator
constexpr int name_pattern_max   = 30;                   // the longest the listing step takes
constexpr int listing_name_length = 12;                  // an 8.3 name, in the current directory

// The cleaner refuses a pathspec longer than the frame takes, which the cut would make name
// another directory; its runner refuses the same (cleaner_contract.h).
static_assert(path_prefix_max == cleaner_pathspec_max, "the cleaner's pathspec limit is the frame's");

// The longest name of one directory entry on the build's host, in the bytes that the
// listing holds (ENTRY_NAME_MAX, set by the build for each host in cmake/host_syntax.cmake):
// a listing line up to it is an entry name whole.
constexpr int entry_name_max     = ENTRY_NAME_MAX;
constexpr int entry_name_size    = entry_name_max + 1;

// One read takes a whole line of the longest name, its line end and the terminator; 80 at
// the least, the DOS build's reads of 79 characters.
constexpr int read_limit_least   = 80;
constexpr int read_limit = entry_name_max + 2 > read_limit_least ? entry_name_max + 2 : read_limit_least;

// A full path: the path prefix, an entry name, the terminator.
constexpr int full_path_size     = path_prefix_size - 1 + entry_name_size;

// A line on standard error about an entry or the directory: "PROGRAM: WHAT \"FULL PATH\": "
// and the platform's words for what failed, cut to fit.
constexpr int reason_words_max   = 96;
constexpr int reason_line_size   = 48 + full_path_size + reason_words_max;

// "DIR /b " + path prefix + name pattern + " > " + listing name, with two double quotes
// around the file specification when it holds a blank, and the terminator.
constexpr int command_buffer_size(int pattern_max) {
  return 7 + (path_prefix_max + 1) + pattern_max + 2 + 3 + listing_name_length + 1;
}

static_assert(command_buffer_size(name_pattern_max) == 156, "the longest listing command");

#endif
