// The fixed limits of the tools' buffers, named once.
#ifndef FRAME_BUFFER_LIMITS_H
#define FRAME_BUFFER_LIMITS_H

constexpr int path_prefix_max    = 100;                  // characters taken from pathspec
constexpr int path_prefix_size   = path_prefix_max + 2;  // and a closing backslash, terminator
constexpr int checker_pattern_max = 30;                  // filename limit of datechk2
constexpr int cleaner_pattern_max = 12;                  // filename limit of the cleaners
constexpr int listing_name_length = 12;                  // "__LSTWRK.DOC", "__OLDWRK.DOC"
constexpr int read_limit         = 80;                   // one read: 79 characters, terminator
constexpr int entry_name_max     = 12;                   // an 8.3 name
constexpr int entry_name_size    = entry_name_max + 1;

// "DIR /b " + path prefix + name pattern + " > " + listing name, with two double quotes
// around the file specification when it holds a blank, and the terminator.
constexpr int command_buffer_size(int pattern_max) {
  return 7 + (path_prefix_max + 1) + pattern_max + 2 + 3 + listing_name_length + 1;
}

static_assert(command_buffer_size(checker_pattern_max) == 156, "checker command buffer");
static_assert(command_buffer_size(cleaner_pattern_max) == 138, "cleaner command buffer");
static_assert(command_buffer_size(cleaner_pattern_max) >= read_limit, "a line read fits");
static_assert(command_buffer_size(cleaner_pattern_max) >= path_prefix_size + entry_name_max,
              "a full path fits");

#endif
