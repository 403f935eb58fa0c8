// Which program stands in for CMD.EXE on a POSIX host.
#ifndef OS2HOST_INTERPRETER_H
#define OS2HOST_INTERPRETER_H

#include "os2.h"

// The program named by COMSPEC when that is an existing file and no directory; else our
// own cmd beside the running executable (the build tree) or in the install's libexec
// folder. Never the current directory and no PATH search. Fills program and, in
// program_name, what the child gets as its program name (COMSPEC's value or "cmd.exe").
APIRET host_locate_interpreter(char* program, ULONG program_size,
                               char* program_name, ULONG program_name_size);

#endif
