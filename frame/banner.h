// The usage banners; each ends the run with exit status 8 after three beeps.
#ifndef FRAME_BANNER_H
#define FRAME_BANNER_H

constexpr int usage_exit_status = 8;

[[noreturn]] void usage_checker();
[[noreturn]] void usage_cleaner(const char* program_word);

#endif
