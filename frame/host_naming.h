// How the build's host names a path in our own lines: the separator it writes between the
// names of a path, '/' on a POSIX host and '\' on Windows and DOS (HOST_PATHS_USE_SLASH,
// set by the build: cmake/host_syntax.cmake).
#ifndef FRAME_HOST_NAMING_H
#define FRAME_HOST_NAMING_H

constexpr char host_separator = HOST_PATHS_USE_SLASH ? '/' : '\\';

#endif
