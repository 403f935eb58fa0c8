// Prints what DosQueryCommandInterpreter finds for this executable, where it lies.
// An optional argument gives the size of the path buffer.
#include <cstdio>
#include <cstdlib>

#include "hostpath.h"
#include "os2.h"

int main(int argc, char** argv) {
  static char program[host_path_max];
  const ULONG program_size = argc > 1 ? static_cast<ULONG>(std::atoi(argv[1])) : sizeof program;
  const APIRET rc = DosQueryCommandInterpreter(program, program_size);
  if (rc != NO_ERROR) std::printf("rc=%u\n", rc);
  else std::printf("rc=0\nprogram=%s\n", program);
  return 0;
}
