// Prints what host_locate_interpreter finds for this executable, where it lies.
// An optional argument gives the size of the program buffer.
#include <cstdio>
#include <cstdlib>

#include "hostpath.h"
#include "interpreter.h"

int main(int argc, char** argv) {
  static char program[host_path_max];
  static char program_name[host_path_max];
  const ULONG program_size = argc > 1 ? static_cast<ULONG>(std::atoi(argv[1])) : sizeof program;
  const APIRET rc = host_locate_interpreter(program, program_size, program_name, sizeof program_name);
  if (rc != NO_ERROR) std::printf("rc=%u\n", rc);
  else std::printf("rc=0\nprogram=%s\nname=%s\n", program, program_name);
  return 0;
}
