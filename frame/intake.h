// The intake of the pathspec and filename arguments.
#ifndef FRAME_INTAKE_H
#define FRAME_INTAKE_H

#include "buffer_limits.h"

// Cuts pathspec to path_prefix_max characters and appends a backslash unless the text
// already ends in one. prefix holds path_prefix_size characters.
void take_path_prefix(char* prefix, const char* pathspec);

// Cuts filename to pattern_max characters; pattern holds pattern_max + 1.
void take_name_pattern(char* pattern, const char* filename, int pattern_max);

#endif
